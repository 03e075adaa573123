/*
 * A fixed table of 45 Turkish text lines, one C string per line, kept in display order. It has no
 * behaviour of its own, and because the variable is inline constexpr, every file that includes the
 * header shares one definition.
 */
#pragma once

// The keyboard shortcut reference shown beside the edit canvas, line by line; blanks
// inside and around each line are part of it.

#include <array>

namespace zelmor {

// The size must equal the number of initializers, 45 now. Adding lines without raising it fails to
// compile, and removing lines leaves the trailing entries as null pointers. Blank lines are a
// single space, so every entry is a non-empty string.
inline constexpr std::array<const char*, 45> kShortcutReference = {
    " ",
    "          K I S A   Y O L    T U Ş L A R I",
    " ",
    " Klavye üst rakamları geriye doğru gurup yapar.",
    " (1 nolu tuş geriye doğru üçleme yapar / siler.)",
    " Klavye F tuşları geriye doğru liezon yapar. ",
    " ",
    " Klavye NUM-LOCK tuşları   Nota yazar: ",
    "    7 > 1 lik ",
    "    4 > 8 lik        5 > 4 lük        6 > 2 lik",
    "    1 > 64 lük     2 > 32 lik       3 > 16 lık ",
    "    + ve -  gurup notasının süresini değiştirir.",
    "     / ve *  gurupları ayırır / birleştirir.",
    " ",
    " v ^               tek notanın perdesini değiştirir.",
    " v ^  + SHFT  gurubun perdesini değiştirir. ",
    " v ^  + CTRL  tek notanın oktavını değiştirir.",
    " ",
    " <   sola           IMLEÇ            sağa  >",
    " << HOME başa   -----    sona END >>",
    " ",
    " B   Bemol döngüsü kurar. ",
    " D   Diyez döngüsü kurar. ",
    " N   Natürel yapar. ",
    " ",
    " ARA   çubuğu satır sonuna mezür çizgisi. ",
    " DEL    seçili elemanı siler. ",
    " NOKTA  tuşu uzatma noktası koyar/siler.",
    " ",
    " E  seçili notayı sus işaretine çevirir. ",
    " K  seçili notanın / Es in süresini kısaltır.",
    " U  seçili notanın / Es in süresini uzatır.",
    " Y  seçili notaya yarım liezon koyar / siler.",
    " H  seçili notaya hece bağlar / siler. ",
    " A  arşe işareti döngüsü kurar. ",
    " M  mızrap işareti döngüsü kurar. ",
    " P  puadork / piçikato döngüsü kurar.",
    " T  seçili notaya tromela işareti koyar.",
    " C  seçili notayı / gurubu çevirir ",
    " ",
    " G   gurubu iptal eder. ",
    " S   sazpayı iptal eder. ",
    " L    liezon iptal eder. (İlk / son notada)",
    " O   dolap iptal eder.",
    " ",
};

}  // namespace zelmor
