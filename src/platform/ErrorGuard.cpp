/*
 * Shows one error box at a time without blocking the caller; messages arriving while it is open
 * are dropped.
 */
#include "ErrorGuard.h"

#include <QMessageBox>
#include <QPointer>

namespace {
QPointer<QMessageBox> OpenBox;
}

void ShowGuardedError(QWidget *owner, const QString &message)
{
    if (OpenBox)
        return;
    auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Velkari"), message, QMessageBox::Ok,
                                owner ? owner->window() : nullptr);
    box->setObjectName(QStringLiteral("ErrorBox"));
    // Deletion on close clears OpenBox, letting the next error show.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    OpenBox = box;
    box->show();
}
