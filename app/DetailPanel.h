#pragma once

#include <QFrame>

class QPlainTextEdit;

// The floating "Информация" panel over the left column with the details of a
// seller, buyer or service.
class DetailPanel : public QFrame {
    Q_OBJECT

public:
    explicit DetailPanel(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

private:
    QPlainTextEdit *m_memo;
};
