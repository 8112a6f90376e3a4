/*
 * Puts the program's messages, questions, file choices and print choices to the operator through
 * modal Qt dialogs. Each call builds its dialog on the stack over the window active at that
 * moment, blocks in it and turns the outcome into a plain return value, so no state passes between
 * calls here except the printer name kept through lastPrinter() and keepPrinter(). The three
 * message kinds share showMessage(), and question() shares its prepare() step.
 */
#include "widgets/MessageBoxPrompt.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <algorithm>

namespace {

// Null when none of the program's windows is active; the dialog then opens without a parent.
QWidget *activeWindow()
{
    return QApplication::activeWindow();
}

// Messages are written with "\r\n" or a lone "\r" where a line breaks; a plain-text
// label only breaks on "\n".
QString displayText(QString text)
{
    // The pair has to go first: "a\r\nb" becomes "a\nb", while replacing the lone "\r" first would
    // give "a\n\nb", an extra blank line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void prepare(QMessageBox &box, QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    box.setIcon(icon);
    box.setWindowTitle(caption);
    // A message quoting what the operator typed ("<фирма>") must not be taken for HTML.
    box.setTextFormat(Qt::PlainText);
    box.setText(displayText(text));
}

void showMessage(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    QMessageBox box(activeWindow());
    prepare(box, icon, caption, text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

} // namespace

void MessageBoxPrompt::information(const QString &caption, const QString &text)
{
    showMessage(QMessageBox::Information, caption, text);
}

void MessageBoxPrompt::warning(const QString &caption, const QString &text)
{
    showMessage(QMessageBox::Warning, caption, text);
}

void MessageBoxPrompt::error(const QString &caption, const QString &text)
{
    showMessage(QMessageBox::Critical, caption, text);
}

Prompt::Answer MessageBoxPrompt::question(const QString &caption, const QString &text, Answer defaultAnswer, Icon icon)
{
    QMessageBox box(activeWindow());
    prepare(box, icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::Question, caption, text);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Set here rather than left to the translation, which may not be loaded (tests,
    // a system without Qt's Bulgarian translations).
    QAbstractButton *yes = box.button(QMessageBox::Yes);
    QAbstractButton *no = box.button(QMessageBox::No);
    yes->setText(QStringLiteral("Да"));
    no->setText(QStringLiteral("Не"));
    // Decides only which button Return presses; Escape still answers "No" when the default is
    // "Yes".
    box.setDefaultButton(defaultAnswer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
    // Escape and the window's close button count as "No".
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes ? Answer::Yes : Answer::No;
}

QString MessageBoxPrompt::openFile(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(activeWindow(), caption, folder, filter);
}

QString MessageBoxPrompt::saveFile(
    const QString &caption, const QString &proposedPath, const QString &filter, const QString &defaultSuffix)
{
    // The static getSaveFileName cannot add a default suffix.
    QFileDialog dialog(activeWindow(), caption, proposedPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) yields an empty string, the same as a cancelled dialog, should the list be empty.
    return dialog.selectedFiles().value(0);
}

QString MessageBoxPrompt::chooseFolder(const QString &caption, const QString &folder)
{
    const QString chosen = QFileDialog::getExistingDirectory(activeWindow(), caption, folder);
    // A cancelled dialog must stay empty, since a slash added to it would name the root folder. A
    // root such as "C:/" already ends with one.
    if (chosen.isEmpty() || chosen.endsWith(QLatin1Char('/')))
        return chosen;
    return chosen + QLatin1Char('/');
}

QString MessageBoxPrompt::choosePrinter(const QString &caption)
{
    // The copies and collation chosen in the dialog are dropped here.
    return choosePrint(caption).target;
}

Prompt::PrintChoice MessageBoxPrompt::choosePrint(const QString &caption)
{
    QPrinter printer;
    const QString last = lastPrinter();
    // A remembered printer that the system no longer lists is passed over, and the dialog starts
    // from the default one.
    if (!last.isEmpty() && QPrinterInfo::availablePrinterNames().contains(last))
        printer.setPrinterName(last);
    QPrintDialog dialog(&printer, activeWindow());
    dialog.setWindowTitle(caption);
    if (dialog.exec() != QDialog::Accepted)
        return {};

    PrintChoice choice;
    choice.copies = std::max(1, printer.copyCount());
    choice.collate = printer.collateCopies();
    // Only PDF output with a file name counts as a file; everything else is a printer, whose name
    // is kept for next time. A PDF path is not kept.
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) {
        choice.target = printer.printerName();
        keepPrinter(choice.target);
        return choice;
    }

    // The printing program tells a file from a printer by the ".pdf" ending.
    QString path = printer.outputFileName();
    // "offer" becomes "offer.pdf"; "offer.PDF" stays as it is.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QLatin1String(".pdf");
    choice.target = path;
    return choice;
}

bool MessageBoxPrompt::setUpPrinter(QPrinter &printer)
{
    // The dialog writes the choices straight into the caller's printer.
    QPrintDialog dialog(&printer, activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

void MessageBoxPrompt::previewPrint(QPrinter &printer, const std::function<void(QPrinter &)> &paint)
{
    QPrintPreviewDialog dialog(&printer, activeWindow());
    // The preview asks again whenever its pages must be laid out anew, such as after a change of
    // orientation, so `paint` can run several times and has to draw the whole document each time.
    // Capturing it by reference holds because exec() returns before this method does.
    QObject::connect(
        &dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter *target) { paint(*target); });
    dialog.exec();
}
