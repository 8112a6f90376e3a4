#pragma once

#include "widgets/FloatingPanel.h"

#include <functional>
#include <optional>

class Database;
class QComboBox;

// "Изпращане в друг сервиз": the service a device goes on to, chosen over the
// register's list, with the services window at hand to add one first. The
// register shows it, answers "Да" and "Отказ", and hides it.
class TransferPanel : public FloatingPanel {
    Q_OBJECT

public:
    // `openServices` shows the services window and returns the service current
    // there when it closed (-1: none); empty when the program offers none.
    TransferPanel(Database &db, std::function<qlonglong()> openServices, QWidget *parent);

    // The choice afresh from the services, on the first one.
    void reload();
    std::optional<qlonglong> chosenService() const;
    void focusChoice();

signals:
    // "Да", or Enter anywhere in the panel.
    void accepted();
    // "Отказ", the close button, or Escape anywhere in the panel.
    void cancelled();

private:
    void load(qlonglong select);
    void chooseService();

    Database &m_db;
    std::function<qlonglong()> m_openServices;
    QComboBox *m_choice;
};
