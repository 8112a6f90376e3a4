/*
 * Wraps event delivery in handlers running from ShopError to any exception, so that each one ends
 * in a report and the event counts as unhandled.
 */
#include "app/ShopApplication.h"

#include "common/Prompt.h"
#include "common/ShopError.h"

#include <exception>

bool ShopApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const ShopError &e) {
        ::reportUnexpected(e);
    } catch (const std::exception &e) {
        reportUnexpected(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportUnexpected(QString());
    }
    return false;
}

void ShopApplication::reportUnexpected(const QString &what)
{
    ::reportUnexpected(what);
}
