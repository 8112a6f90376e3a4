#pragma once

#include <QComboBox>

class QTableView;

// The intake's client name with the earlier orders' clients below it, all
// their columns at once, however narrow the name field is.
class ClientBox : public QComboBox {
public:
    explicit ClientBox(QWidget *parent);

    QTableView *table() const;
    // After the earlier clients are loaded.
    void fitColumns();

    void showPopup() override;
};
