/*
 * Sets up what a window test needs: fresh folders, a scripted prompt, an open database on request,
 * and a print dispatcher whose starter only records its arguments in m_starts. The program folder
 * is made once by the constructor, the rest by init() for each case; cleanup() takes the case down
 * again and also runs from the destructor.
 */
#include "WindowFixture.h"

#include "Fixtures.h"
#include "settings/DatabaseKey.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>

namespace {

// Stand-ins handed out for missing controls, kept until the case ends.
std::vector<std::unique_ptr<QObject>> &standIns()
{
    static std::vector<std::unique_ptr<QObject>> kept;
    return kept;
}

} // namespace

WindowFixture::WindowFixture()
{
    m_program = fresh(QStringLiteral("program"));
    const QString stub = m_program + PrintDispatch::programName;
    if (!Fixtures::writeFile(stub, "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qWarning("cannot write the stand-in printing program %s", qPrintable(stub));
}

WindowFixture::~WindowFixture()
{
    cleanup();
}

bool WindowFixture::init(Store store)
{
    if (!m_root.isValid())
        return false;
    m_data = fresh(QStringLiteral("data"));
    m_work = fresh(QStringLiteral("work"));
    m_prompt = std::make_unique<ScriptedPrompt>();
    m_starts.clear();
    // m_databasePath stays empty on this way out, so cleanup() has no file to remove.
    if (store == Store::None)
        return true;
    m_databasePath = Fixtures::makeDatabase(m_data, DatabaseKey::builtIn());
    m_db.open(m_databasePath, DatabaseKey::builtIn());
    return m_db.isOpen();
}

void WindowFixture::cleanup()
{
    m_prompt.reset();
    // Closed before its file is deleted. A second call finds nothing left to do, so the destructor
    // may follow an explicit cleanup().
    m_db.close();
    if (!m_databasePath.isEmpty())
        QFile::remove(m_databasePath);
    m_databasePath.clear();
    standIns().clear();
}

QString WindowFixture::fresh(const QString &name)
{
    return Fixtures::freshFolder(m_root.path(), name);
}

bool WindowFixture::copyTemplate(const QString &name, const QString &as)
{
    return QFile::copy(QStringLiteral(QUILLMAR_SOURCE_DIR "data/") + name, m_data + (as.isEmpty() ? name : as));
}

PrintDispatch WindowFixture::dispatch()
{
    PrintDispatch dispatch(m_program, m_work);
    dispatch.setStarter(recordingStarter());
    return dispatch;
}

PrintDispatch::Starter WindowFixture::recordingStarter()
{
    // The starter holds this fixture, which must therefore outlive the dispatch using it.
    // Returning true reports a successful start.
    return [this](const QString &, const QStringList &arguments) {
        m_starts << arguments;
        return true;
    };
}

bool WindowFixture::showActive(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w);
}

// Takes ownership: the object is deleted in cleanup(), so nothing else may delete it.
void WindowFixture::keepStandIn(QObject *standIn)
{
    standIns().emplace_back(standIn);
}
