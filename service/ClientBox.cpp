#include "service/ClientBox.h"

#include "service/EarlierClients.h"
#include "widgets/ColumnDragger.h"

#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

namespace {

constexpr int ClientColumns = EarlierClients::ColumnCount;

} // namespace

ClientBox::ClientBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // An earlier client must not be completed into the field while a new
    // one is typed; a pick from the list is the way to take one over.
    setCompleter(nullptr);
    setMaxVisibleItems(12);

    auto *table = new QTableView(this);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->horizontalHeader()->setMinimumSectionSize(24);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setWordWrap(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    setView(table);
    new ColumnDragger(table);
}

QTableView *ClientBox::table() const
{
    return static_cast<QTableView *>(view());
}

void ClientBox::fitColumns()
{
    // Measured on a sample of rows, as the header does, but a smaller one:
    // with a hundred thousand earlier orders the default sample alone
    // took a quarter of the time the window needs to open.
    table()->horizontalHeader()->setResizeContentsPrecision(100);
    table()->resizeColumnsToContents();
    for (int column = 0; column < ClientColumns; ++column)
        table()->setColumnWidth(column, qMin(table()->columnWidth(column) + 12, 360));
}

void ClientBox::showPopup()
{
    QComboBox::showPopup();
    QWidget *popup = view()->parentWidget();
    int wanted = table()->frameWidth() * 2 + table()->verticalScrollBar()->sizeHint().width() + 4;
    for (int column = 0; column < ClientColumns; ++column)
        wanted += table()->columnWidth(column);
    if (popup->width() >= wanted)
        return;
    QRect area = popup->geometry();
    area.setWidth(wanted);
    if (const QScreen *screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        area.setWidth(qMin(area.width(), available.width()));
        if (area.right() > available.right())
            area.moveRight(available.right());
    }
    popup->setGeometry(area);
}
