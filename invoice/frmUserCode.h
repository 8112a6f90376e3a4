#pragma once

#include <QDialog>
#include <QPoint>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The first invoice number, asked once when the database holds no document and
// none was ever issued. A small frameless dialog moved by dragging its
// background; "Да" takes the number, "Отказ" gives up the new document. A
// number that cannot start the sequence is refused in the window itself, with
// the reason under the entry.
class frmUserCode : public QDialog {
    Q_OBJECT

public:
    // Numbers at or below `mark` were issued already and are refused.
    explicit frmUserCode(qlonglong mark, QWidget *parent = nullptr);

    // Asks until a valid number is given (nothing when the operator gives up).
    static std::optional<qlonglong> ask(qlonglong mark, QWidget *parent);

    // The number typed, when it is one that may start the sequence.
    std::optional<qlonglong> number() const;
    // Why the last number was refused, as the window shows it under the entry.
    QString reason() const;

    // "Да": closes only on a number that may start the sequence.
    void accept() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    qlonglong m_mark;
    QLineEdit *m_code;
    QLabel *m_reason;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
