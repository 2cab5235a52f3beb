// The run state behind Run and Stop/Continue, and the timer tick that walks the cursor.

#include "VelkariU.h"

#include "MyImageU.h"
#include "ReaderSession.h"
#include "SlopeWalk.h"

void TFormMain::SetFrameWait(TFrameWait wait)
{
    FrameWait = std::move(wait);
    if (Walk)
        Walk->SetFrameWait(FrameWait);
}

void TFormMain::ButtonBeginClick()
{
    if (!Graph)
        return;
    ApplyCoefficients();
    Reader->WalkStarts(FCursor.CursorX);
    LetGoOfFocusBeforeDisabling(ButtonBegin);
    ButtonBegin->setEnabled(false);
    SetRunning(true);
    ButtonStop->setEnabled(true);
    AnimationStep(); // no erase pass before the first step
}

void TFormMain::ButtonStopClick()
{
    const bool resuming = ButtonStop->Tag() == Paused;
    SetRunning(resuming);
    if (FCursor.CursorX >= FView.ViewRight)
        LetGoOfFocusBeforeDisabling(ButtonStop); // the walk has ended
    ButtonStop->setEnabled(FCursor.CursorX < FView.ViewRight);
    GraphChanged(); // paused, continued or ended
    Reader->Stopped(FCursor, FView, resuming);
}

// A button about to be disabled can no longer hold the focus. It lets it go rather than pass it on to
// the next control, whose name (and a chart's whole description) a screen reader would say before
// what the walk says: with no control focused a reader says nothing, the window's own key handler
// takes the arrows (they pan, as from any control but a button), and Tab starts at the first control.
void TFormMain::LetGoOfFocusBeforeDisabling(QWidget *button)
{
    if (button->hasFocus())
        button->clearFocus();
}

void TFormMain::SetRunning(bool running)
{
    ButtonStop->SetCaption(running ? QStringLiteral("停　止") : QStringLiteral("続　行"));
    ButtonStop->SetTag(running ? Running : Paused);
    if (running)
        Timer->start();
    else
        Timer->stop();
    if (running) // Run turns off again as the walk continues
        LetGoOfFocusBeforeDisabling(ButtonBegin);
    ButtonBegin->setEnabled(!running);
}

void TFormMain::TimerTimer()
{
    if (!Graph)
        return;
    Reader->Ticked(ButtonStop->isDown());
    if (Reader->Holds())
        return;
    try {
        EraseMarks();
    } catch (...) {
        Pause();
        throw;
    }
    AnimationStep();
}

void TFormMain::AnimationStep()
{
    try {
        if (Walk->Step(FCursor, FView) == TStepEnd::ReachedRight) {
            ButtonStopClick();
        } else {
            GraphChanged(); // the walk has come to rest
            // A reader stops speaking as the student presses Stop; a routine text said between the
            // press and the release would be heard before the pause.
            Reader->Rested(FCursor, FView, ButtonStop->isDown());
        }
    } catch (...) {
        Pause();
        throw;
    }
}

void TFormMain::EraseMarks()
{
    Walk->EraseMarks(FCursor);
}

void TFormMain::SetScreenReaderCheck(std::function<bool()> check)
{
    Reader->SetScreenReaderCheck(std::move(check));
}

// A failed step pauses the walk as a Stop click would, so the same error is not raised tick after tick.
void TFormMain::Pause()
{
    if (ButtonStop->Tag() == Running)
        ButtonStopClick();
}
