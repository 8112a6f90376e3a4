#pragma once

#include <QFrame>

#include <functional>

class QComboBox;
class QLineEdit;
class QRegularExpressionValidator;

// "Търсене" over a register's list: which field, which way ("Започва с",
// "Съдържа") and the text. One field may be a number looked up whole: for it
// the way is hidden and only digits can be typed. The register runs the search
// and answers the close button; the bar knows nothing of what it searches.
class SearchBar : public QFrame {
    Q_OBJECT

public:
    struct Setup {
        QStringList fields;
        QStringList ways;
        int numberField = -1;
        // The characters the text may hold for a field.
        std::function<int(int field)> limit;
        QString textName = QStringLiteral("eSearch");
    };

    SearchBar(const Setup &setup, QWidget *parent);

    // Shows the bar afresh: the number field, the first way, no text, the focus in it.
    void open();

    int field() const;
    bool contains() const; // the second way
    QString text() const;
    QLineEdit *textField() const { return m_text; }

signals:
    void searchRequested();
    void closeRequested();

private:
    void fieldChanged();

    Setup m_setup;
    QComboBox *m_field;
    QComboBox *m_way;
    QLineEdit *m_text;
    QRegularExpressionValidator *m_digits;
};
