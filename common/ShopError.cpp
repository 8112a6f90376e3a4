/*
 * Both overloads build one text, from the general sentence down to the technical detail, and show
 * it through the current Prompt; with none installed, nothing appears.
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

void reportUnexpected(const ShopError &error)
{
    const QString reason = error.plainReason();
    // The QString overload also covers an empty message, adding no blank lines after the general
    // sentence.
    if (reason.isEmpty()) {
        reportUnexpected(error.message());
        return;
    }
    QString text = QStringLiteral("Възникна неочаквана грешка. Действието не е завършено.\n\n") + reason;
    if (!error.message().isEmpty())
        text += QStringLiteral("\n\n") + error.message();
    Prompt::instance().error(QStringLiteral("Грешка"), text);
}
