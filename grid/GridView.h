#pragma once

#include "grid/GridColumn.h"
#include "grid/GridLayoutState.h"
#include "grid/GridModel.h"
#include "grid/GridRows.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTableView>

class GridDelegate;
class GridFooter;
class GridHeader;
class QMenu;

// The grid every register and list of the program shows its rows in: a read-only
// QTableView over a GridModel, with sorting on raw values by header clicks (Shift
// or Ctrl adds a key), a footer of column totals, incremental search by typing,
// movable and resizable columns, a column chooser on the header's context menu,
// fitting of column widths to their content, and a column layout that can be saved
// in the settings store. Printing is GridPrinter's, the spreadsheet export
// GridExport's; both take the list as this view shows it.
//
// A register sets it up once and loads it after every query:
//
//     grid->setColumns({GridColumn::integer("idPor", "Поръчка"),
//                       GridColumn::money("suma", "Сума").summed(), ...});
//     grid->setKeyColumn("idPor");
//     grid->setFitPadding(10);
//     ...
//     grid->setRows(std::move(rows));
//     grid->fitColumns();
class GridView : public QTableView {
    Q_OBJECT

public:
    explicit GridView(QWidget *parent = nullptr);

    GridModel *gridModel() const { return m_model; }
    GridHeader *gridHeader() const { return m_header; }
    GridFooter *footer() const { return m_footer; }

    // Columns as designed: their initial widths and visibility. Resets the rows.
    void setColumns(const QList<GridColumn> &columns);
    // Loads the rows (kept in the current sort) and makes the first row current.
    void setRows(GridRows rows);
    void setKeyColumn(const QString &key);
    // Rows grouped under header rows (see GridModel::setGrouping); the current row
    // stays current.
    void setGrouping(const QString &key, GridGroupText text = {});
    void clearGrouping();
    // A column shown as a second line of text under each row, never as a column.
    void setPreviewColumn(const QString &key);
    bool hasPreview() const;

    // Whether header clicks sort; a list with a fixed order turns it off.
    void setSortable(bool sortable);
    bool isSortable() const { return m_sortable; }
    void sortBy(const QString &key, Qt::SortOrder order = Qt::AscendingOrder);

    // Fits every shown column to its caption, its total and the texts of a
    // bounded sample of rows, plus the list's padding. A text column is given
    // at most `textCeiling` average characters: one long note must not push
    // the amounts off the window; a cut text ends in "…" and shows whole in
    // the cell's tooltip. 0 lifts the ceiling.
    void fitColumns();
    void setTextCeiling(int characters) { m_textCeiling = characters; }
    int textCeiling() const { return m_textCeiling; }
    void setFitPadding(int pixels) { m_fitPadding = pixels; }
    int fitPadding() const { return m_fitPadding; }
    int contentWidth(int column) const; // the fitted width without the padding

    // The current row: its position in the loaded rows (-1 on a group header or
    // an empty list), its key and its raw values.
    int currentSourceRow() const;
    QVariant currentKey() const;
    QVariant currentValue(const QString &key) const;
    bool setCurrentKey(const QVariant &key);
    void focusFirstRow();
    bool isEmpty() const;
    // Several rows chosen at once (a click with Ctrl or Shift, Shift with the
    // arrows), for a command that acts on each; off unless a list asks for it.
    void setMultiRowSelection(bool on);
    // The keys of the selected data rows in the order shown; the current
    // row's key alone when none is selected; empty for an empty list.
    QVariantList chosenKeys() const;

    // Columns the operator sees, in the order shown (logical indexes).
    QList<int> shownColumns() const;
    void setColumnShown(const QString &key, bool shown);
    bool isColumnShown(const QString &key) const;
    // The column chooser: a check item per column and a fit command. Owned by
    // `parent`; the header's context menu shows it.
    QMenu *createColumnMenu(QWidget *parent);
    // The chooser as a register's toolbar toggle opens it: at `at` (global),
    // owned by `owner`, closed again by the toggle, and `toggle` unticked when
    // the menu goes by any way.
    void toggleColumnChooser(bool open, QWidget *owner, QAction *toggle, const QPoint &at);
    void closeColumnChooser();
    // The filter of a column that offers one: "(Всички)" and each of its values;
    // choosing a value shows only its rows. Owned by `parent`; the header's
    // context menu holds it over such a column.
    QMenu *createFilterMenu(const QString &key, QWidget *parent);
    void setColumnFilter(const QString &key, const QVariantList &values);
    void clearFilters();

    // The layout as the operator left it; whoever keeps it stores the state's
    // bytes (GridLayoutState::toBytes) wherever it keeps its settings.
    GridLayoutState layoutState() const;
    void applyLayoutState(const GridLayoutState &state);

    // What incremental search has matched so far.
    QString searchText() const { return m_searchText; }

    // Geometry shared by the delegate, the footer and the printout.
    int lineHeight() const;
    int footerHeight() const;
    int rowTextLeft() const;

signals:
    void currentRowChanged(int sourceRow);

protected:
    void keyboardSearch(const QString &search) override;
    void keyPressEvent(QKeyEvent *event) override;
    void updateGeometries() override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void changeEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void headerClicked(int logicalIndex, bool addKey);
    void applyDesign();
    void applyRowHeight();
    void syncHeader();
    void restoreCurrent(int sourceRow);
    int searchColumn() const;

    GridModel *m_model;
    GridHeader *m_header;
    GridDelegate *m_delegate;
    GridFooter *m_footer;
    bool m_sortable = true;
    int m_fitPadding = 0;
    int m_textCeiling = 18;
    QString m_searchText;
    QElapsedTimer m_searchTimer;
    QPointer<QMenu> m_chooser;
};
