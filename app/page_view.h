#pragma once

// The page view's wiring: its buttons, sliders, handle labels and output panel are
// connected here to the page code (page/), and the labels and picture sizes follow
// what that code decided after every composition.

#include <QObject>
#include <QPoint>
#include <memory>

#include "page/pages.h"

class QLabel;
class QScrollBar;
class QWidget;

namespace zelmor {

class ARAYUZ;
struct MainControls;
struct Program;

class PageView : public QObject {
    Q_OBJECT
  public:
    PageView(ARAYUZ& window, Program& program);
    ~PageView() override;

    // The page code of the session.
    const Pages& pages() const { return pages_; }

    // The commands of the page view.
    void but_öncekisayfa_Click();
    void but_sonrakisayfa_Click();
    void but_Satır_Geri_Click();
    void but_Satır_İleri_Click();
    void But_TamSayfa_Click();
    void but_markaj_Click();
    void ButonDüzenle();
    void sayfa_MouseDown(QPoint drawingPos);
    void Mn_düzen_Click();
    // The output panel. Each composes the output page first.
    void but_JPG_Click();
    void but_PDF_Click();
    void but_yazıcı_Click();
    // Where the exports go: the current folder and the file's name in it.
    std::string exportPath(const std::string& extension) const;

    // Labels and sizes after a composition.
    void showComposedPage();
    // The page sliders SeviyeSürgüsü and SıklıkSürgüsü follow the page without telling of it:
    // following stores nothing. The page's records never hold a value beyond their ranges
    // (those that did were settled as the piece was opened).
    void setPageSliders(int top, int spacing);
    // The preview or the overview strip changed size.
    void previewResized();
    void overviewResized();

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    enum class Drag { None, Title, Lyric, Line, Area };
    // The line and area handles come and go with the page, so they are found by name.
    QLabel* handleLabel(const QString& name, int n, bool create);
    // The drag handles carry their kind and number; the event filter reads them.
    void markHandle(QLabel* label, Drag kind, int index);
    void syncLineHandles();

    void turnTo(int page);

    ARAYUZ& window_;
    const MainControls& controls_;  // the window's
    Program& program_;
    const Pages& pages_;
    Drag drag_ = Drag::None;
    int dragIndex_ = 0;
    QPoint grab_;
};

}  // namespace zelmor
