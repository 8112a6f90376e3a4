#pragma once

#include <QDialog>

class QTextBrowser;

// The guide, shown inside the program: it needs no browser or desktop
// launcher, which a shop's computer may not have. One window, kept while the
// main window lives; F1 brings it back where it was.
class frmHelp : public QDialog {
    Q_OBJECT

public:
    explicit frmHelp(QWidget *parent = nullptr);

    // Shows the guide at `path`; false (and nothing shown) when it cannot be read.
    bool showGuide(const QString &path);

    QTextBrowser *browser() const { return m_text; }

private:
    QTextBrowser *m_text;
};
