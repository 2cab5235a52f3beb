// The run state behind Run and Stop/Continue, and the timer tick that walks the cursor.

#include "VelkariU.h"

#include "MyImageU.h"
#include "SlopeWalk.h"

TViewBand TFormMain::Band() const
{
    return {FView.ViewLeft, FView.ViewRight, FView.ViewBottom, FView.ViewTop};
}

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
    ButtonBegin->setEnabled(false);
    SetRunning(true);
    ButtonStop->setEnabled(true);
    AnimationStep(); // no erase pass before the first step
}

void TFormMain::ButtonStopClick()
{
    SetRunning(ButtonStop->Tag() == Paused);
    ButtonStop->setEnabled(FCursor.CursorX < FView.ViewRight);
    GraphChanged(); // paused, continued or ended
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
    if (!Graph)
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
        if (Walk->Step(FCursor, Band()) == TStepEnd::ReachedRight)
            ButtonStopClick();
        else
            GraphChanged(); // the walk has come to rest
    } catch (...) {
        Pause();
        throw;
    }
}

void TFormMain::EraseMarks()
{
    Walk->EraseMarks(FCursor);
}

// A failed step pauses the walk as a Stop click would, so the same error is not raised tick after tick.
void TFormMain::Pause()
{
    if (ButtonStop->Tag() == Running)
        ButtonStopClick();
}
