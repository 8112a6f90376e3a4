#pragma once

#include <QApplication>

// The program's application object. A failure no window handles (a database
// error while storing, say) ends in one general error box instead of tearing
// the program down from inside the event loop.
class ShopApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override;

    // Shows the general error box for `what` through the prompt.
    static void reportUnexpected(const QString &what);
};
