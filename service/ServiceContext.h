#pragma once

#include <QString>
#include <functional>
#include <memory>

class Database;

// What the service order windows need from the program around them: the
// database, the folders, and the main window's information panel.
class EarlierClientsCache;

struct ServiceContext {
    Database *db = nullptr;
    QString dataFolder; // of shop.mdb; the card's template and logo
    QString programFolder; // of the executable; printhtml
    QString documentsFolder; // where export dialogs open

    // The main window's information panel: its HTML, and who answers its
    // detail links (the "serv" link of the current order).
    std::function<void(const QString &html, std::function<QString(const QString &link)> details)> setInformation;
    std::function<void(bool visible)> showInformation;
    // The services window, for the services buttons of the intake and the
    // transfer; returns the service current there when it closed (-1: none).
    std::function<qlonglong()> openServices;
    // Turns the main window's command panels and menu off while a register
    // waits for an answer in one of its panels, and on again.
    std::function<void(bool enabled)> enableMainCommands;
    // The earlier clients, read once while the program runs; none: each
    // intake window reads them for itself.
    std::shared_ptr<EarlierClientsCache> earlierClients;
};
