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
    // Run can no longer hold the focus. The graph takes it rather than the next control, so that a screen
    // reader says one short name that belongs to the walk ("グラフ") before the walk's start, and the
    // arrows still pan (the graph acts on no key; the window's handler takes them).
    if (ButtonBegin->hasFocus())
        Graph->setFocus(Qt::OtherFocusReason);
    ButtonBegin->setEnabled(false);
    SetRunning(true);
    ButtonStop->setEnabled(true);
    AnimationStep(); // no erase pass before the first step
}

void TFormMain::ButtonStopClick()
{
    const bool resuming = ButtonStop->Tag() == Paused;
    SetRunning(resuming);
    ButtonStop->setEnabled(FCursor.CursorX < FView.ViewRight);
    GraphChanged(); // paused, continued or ended
    Reader->Stopped(FCursor, FView, resuming);
}

void TFormMain::SetRunning(bool running)
{
    ButtonStop->SetCaption(running ? QStringLiteral("停　止") : QStringLiteral("続　行"));
    ButtonStop->SetTag(running ? Running : Paused);
    if (running)
        Timer->start();
    else
        Timer->stop();
    ButtonBegin->setEnabled(!running);
}

void TFormMain::TimerTimer()
{
    if (!Graph || Reader->Holds())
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
            Reader->Rested(FCursor, FView);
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
