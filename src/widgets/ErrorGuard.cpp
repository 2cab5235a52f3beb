#include "ErrorGuard.h"

#include <QMessageBox>
#include <QPointer>

namespace {
QPointer<QMessageBox> OpenBox;
}

void ShowGuardedError(QWidget *owner, const QString &message)
{
    if (OpenBox && OpenBox->isVisible())
        return; // one box at a time; a closed one may wait a while for its deletion
    if (OpenBox)
        OpenBox->deleteLater();
    auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Velkari"), message, QMessageBox::Ok,
                                owner ? owner->window() : nullptr);
    box->setObjectName(QStringLiteral("ErrorBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    OpenBox = box;
    box->show();
}
