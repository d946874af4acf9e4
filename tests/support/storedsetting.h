#pragma once

// Stored settings written into a plug-in's database while no program holds it: the next load
// takes the newest row of a setting's value table as the value in force.

#include <QByteArray>
#include <QString>
#include <QVariantList>

namespace tarl {
namespace test {

// Appends a row of values, typed by the type name the store records ("int", "QString", ...), to
// the value table of the publication with this relative name. False (with a warning) when the
// row could not be written.
bool storeSetting(const QString& file, const QString& relative, const QVariantList& values,
                  const QString& typeName);
// Replaces the value table of a setting (made again with one column a value, holding this one
// row), as an installer would: the next load takes these values whatever size the table had.
// False (with a warning) when they could not be written.
bool replaceStoredSetting(const QString& file, const QString& relative, const QVariantList& values,
                          const QString& typeName);

// Runs the sqlite3 program (Debian package sqlite3) on the database with the statements, as a
// user changes stored settings by hand; empty when it succeeded, else what went wrong.
QByteArray runSqlite3(const QString& database, const QString& statements);

} // namespace test
} // namespace tarl
