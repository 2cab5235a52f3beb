// The run state behind Run and Stop/Continue, and the timer tick that walks the cursor.

#include "VelkariU.h"

#include "Announcer.h"
#include "MyImageU.h"
#include "ReaderTiming.h"
#include "ScreenReader.h"
#include "SlopeWalk.h"

#include <QAccessible>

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
    if (QAccessible::isActive())
        ScreenReaderRuns(); // asked ahead, so that the answer is there when the walk needs it
    Narrator.Start(FCursor.CursorX);
    NarratorBehind = false;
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
    if (!ReaderListens())
        return;
    const double x = FCursor.CursorX;
    if (resuming)
        Narrate(Narrator.Continued(x, Uptime.elapsed()));
    else if (x >= FView.ViewRight)
        Narrate(Narrator.Ended(x, Uptime.elapsed()));
    else
        Narrate(Narrator.Paused(x, Uptime.elapsed()));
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
    if (!Graph || ReaderHolds())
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
        if (Walk->Step(FCursor, Band()) == TStepEnd::ReachedRight) {
            ButtonStopClick();
        } else {
            GraphChanged(); // the walk has come to rest
            if (ReaderListens())
                Narrate(Narrator.Rested(FCursor.CursorX, FView.ViewTop + 1, FView.ViewRight, Uptime.elapsed()));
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

// The narrator follows the walk only while an assistive technology is active; one that starts in
// the middle of a walk is told from where the cursor stands, not the whole way walked.
bool TFormMain::ReaderListens()
{
    if (!QAccessible::isActive()) {
        NarratorBehind = true;
        return false;
    }
    ScreenReaderRuns(); // asked ahead, so that the answer is there when the walk needs it
    if (NarratorBehind) {
        Narrator.JoinAt(FCursor.PrevX);
        NarratorBehind = false;
    }
    return true;
}

// Only a screen reader holds the walk: with none running (accessibility merely on, or a client that
// only reads) the walk keeps its pace whatever is asked.
bool TFormMain::ReaderHolds()
{
    if (!QAccessible::isActive() || !ScreenReaderRuns())
        return false;
    return WalkWaitsForReader({Announcer->SinceAnnounced(), Announcer->SinceAsked(), SayingUntil - Uptime.elapsed()});
}

bool TFormMain::ScreenReaderRuns()
{
    if (ScreenReaderCheck)
        return ScreenReaderCheck();
    if (!ScreenReader)
        ScreenReader = new TScreenReaderWatch(this);
    return ScreenReader->Runs();
}

void TFormMain::SetScreenReaderCheck(std::function<bool()> check)
{
    ScreenReaderCheck = std::move(check);
}

// A failed step pauses the walk as a Stop click would, so the same error is not raised tick after tick.
void TFormMain::Pause()
{
    if (ButtonStop->Tag() == Running)
        ButtonStopClick();
}
