/*
 * Shows a failed action in the installed prompt's error box, with any detail after a blank line.
 */
#include "common/ShopError.h"

#include "common/Prompt.h"

void reportUnexpected(const QString &what)
{
    QString text = QStringLiteral("Възникна неочаквана грешка. Действието не е завършено.");
    if (!what.isEmpty())
        text += QStringLiteral("\n\n") + what;
    Prompt::instance().error(QStringLiteral("Грешка"), text);
}
