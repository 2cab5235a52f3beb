#pragma once
// The one place that shows the runtime's errors: an event handler's body runs inside Guarded;
// an error abandons the rest of the body and its message is shown in the program's error box,
// after which the program carries on.

#include <QString>
#include <QWidget>

#include <exception>

// Shows the message in a modal box titled with the program's name, without blocking the caller:
// timers keep ticking while it is open. While one box is open, a further error shows no second box.
void ShowGuardedError(QWidget *owner, const QString &message);

template <class Body>
void Guarded(QWidget *owner, Body &&body)
{
    try {
        body();
    } catch (const std::exception &error) {
        ShowGuardedError(owner, QString::fromUtf8(error.what()));
    } catch (...) {
        ShowGuardedError(owner, QStringLiteral("予期しないエラーが発生しました"));
    }
}
