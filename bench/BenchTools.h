#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>

// What the benchmarks of the registers share: timings, their median, the
// resident memory, and the time the sqlcipher command-line tool takes for a query.
namespace BenchTools {

double ms(const QElapsedTimer &t);
double median(QList<double> values);
// Kilobytes, from /proc/self/status; -1 when unknown.
long residentKb();
// The tool's own "Run Time: real" for `sql`, run twice on `file` (keyed with the
// built-in key and opened with SQLite's cache as the program sets it); the second
// run's, with a warm cache like the program's. It includes writing out every row.
double cliTime(const QString &file, int pageSize, const QString &sql);

} // namespace BenchTools
