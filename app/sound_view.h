#pragma once

// The sound controls of the main window: the "SAZ", "BONA" and "SOLFEJ" buttons of the
// plan, the progress frame Frame13, the player frame Çer_PlanıDinle with its progress
// bar and the two timers, and line playback through Command7 and the channel frame
// Frame11. It only wires those controls to the sound code in audio/.

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "audio/note_bank.h"
#include "audio/passage_render.h"
#include "audio/wav_playback.h"

class QLabel;

namespace zelmor {

class ARAYUZ;
struct MainControls;
struct Program;

class SoundView : public QObject, public RenderHost, public PlaybackHost {
    Q_OBJECT
  public:
    SoundView(ARAYUZ& window, Program& program);
    ~SoundView() override;

    // The handlers of the controls.
    void But_SazKaydet_Click();
    void But_BonaKaydet_Click();
    void But_SolfejKaydet_Click();
    void Command7_Click();
    void But_Kanal_Tamam_Click();

    WavPlayback& player() { return playback_; }
    SoundRenderer& renderer() { return *renderer_; }
    NoteBank& noteBank() { return bank_; }
    // Shut-down: the bank's file is let go before it is deleted.
    void closeNoteBank() { bank_.close(); }

    // --- RenderHost ---------------------------------------------------------------------
    void stopAndClosePlayer() override;
    void renderingStarted() override;
    void progressRowAdded(int row, const std::string& name) override;
    void progressRowDone(int row) override;
    void progressFinished() override;
    void processEvents() override;
    void renderingFinished() override;
    void pressStop() override { playback_.but_eser_stop_Click(); }

    // --- PlaybackHost -------------------------------------------------------------------
    void setPlayerButtons(bool startEnabled, bool pauseEnabled, bool stopEnabled) override;
    void armEndTimer(int ms) override;
    void killEndTimer() override;
    void setProgressTimer(bool on) override;
    void clearProgress() override;
    void fillProgress(int width) override;
    int progressInnerWidth() const override;
    void setDefaultPointer() override;

    // How long Frame13 stays after the last passage (a second; tests shorten it).
    int progressLingerMs = 1000;

  private:
    // The open piece's name, as its name box shows it.
    std::string pieceName() const;
    SoundContext context();

    ARAYUZ& window_;
    const MainControls& controls_;  // the window's
    Program& program_;
    NoteBank bank_;
    std::unique_ptr<SoundRenderer> renderer_;
    WavPlayback playback_;
    int progressRows_ = 0;
    // The rows of Frame13 from 1 on, one a passage while it renders: its name and its figure
    // (GöstergeIsimEtiketi(n), GöstergeRakamEtiketi(n)).
    struct ProgressRow {
        int row;
        QPointer<QLabel> isim, rakam;
    };
    std::vector<ProgressRow> progressLabels_;
};

}  // namespace zelmor
