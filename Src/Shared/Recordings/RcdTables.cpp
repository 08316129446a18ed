/*
 * Turns the table descriptors into SQL text: inserts get one placeholder per column and name their
 * columns only for tables read by name.
 */
#include "Recordings/RcdTables.h"

namespace Recordings {

std::string InsertSql(const RcdTable& table)
{
    std::string sql = std::string("insert into ") + table.name;
    std::string names;
    std::string values;
    for (std::size_t i = 0; i < table.columnCount; ++i) {
        const char* separator = i == 0 ? "" : ", ";
        names += separator;
        names += table.Column(i);
        values += separator;
        values += '?';
    }
    // For example, kTaskTable gives "insert into Task values(?, ?, ?, ?)" and kConfigTable gives
    // "insert into config(name, value) values(?, ?)".
    if (!table.byPosition)
        sql += "(" + names + ")";
    return sql + " values(" + values + ")";
}

std::string SelectAllSql(const RcdTable& table)
{
    return std::string("select * from ") + table.name;
}

std::string CountSql(const RcdTable& table)
{
    return std::string("select count(*) from ") + table.name;
}

std::string ConfigValueSql()
{
    // Yields "select value from config where name = ?".
    return std::string("select ") + kConfigTable.Column(1) + " from " + kConfigTable.name + " where "
        + kConfigTable.Column(0) + " = ?";
}

} // namespace Recordings
