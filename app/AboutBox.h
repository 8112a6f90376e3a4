#pragma once

#include <QDialog>

// "За програмата": the version and whom to call.
class AboutBox : public QDialog {
    Q_OBJECT

public:
    explicit AboutBox(QWidget *parent = nullptr);
};
