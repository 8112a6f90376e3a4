/*
 * Builds a non-modal dialog around one text browser and loads a guide file into it on request. The
 * dialog is shown and brought to the front only after the file has passed its checks and given
 * some content.
 */
#include "app/frmHelp.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

frmHelp::frmHelp(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Упътване за работа"));
    // Beside the window it explains, not in front of its work.
    setModal(false);
    resize(760, 620);

    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("helpText"));
    // Links to other sites belong to a browser; the guide has none of its own.
    m_text->setOpenExternalLinks(false);
    m_text->setOpenLinks(true);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(QStringLiteral("Затвори"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
}

bool frmHelp::showGuide(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return false;
    // Relative names inside the guide, such as its pictures, are looked up in the guide's own
    // folder.
    m_text->setSearchPaths({ file.absolutePath() });
    m_text->setSource(QUrl::fromLocalFile(file.absoluteFilePath()), QTextDocument::HtmlResource);
    // A readable file can still give an empty document, which counts as a failure too.
    if (m_text->document()->isEmpty())
        return false;
    show();
    raise();
    activateWindow();
    return true;
}
