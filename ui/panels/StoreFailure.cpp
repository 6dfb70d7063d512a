#include "ui/panels/StoreFailure.h"

#include <QMessageBox>

namespace Kelvora {

void warnStoreFailure(QWidget* parent, const QString& text)
{
    // On the heap: a window closed under the running dialog deletes its children, and a
    // box on the stack would then be deleted twice. exec() returns when that happens.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Zumari"), text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->exec();
}

} // namespace Kelvora
