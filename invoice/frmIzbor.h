#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QPushButton;
class QToolButton;

// "Избор на клиент": one client picked by name for the invoice's recipient.
class frmIzbor : public QDialog {
    Q_OBJECT

public:
    // `openClients` opens the client list and returns the client current when it
    // closed (0: none); `names` lists every client's name afresh.
    frmIzbor(std::function<qlonglong()> openClients, std::function<QStringList()> names,
        std::function<QString(qlonglong)> nameOf, QWidget *parent = nullptr);

    void setNames(const QStringList &names);
    QString chosenName() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openClientList();

    std::function<qlonglong()> m_openClients;
    std::function<QStringList()> m_names;
    std::function<QString(qlonglong)> m_nameOf;
    QComboBox *m_list;
    QToolButton *m_clients;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
