#pragma once
// Emits the request signals the display board and the maintenance controller emit.

#include <QObject>
#include <QString>

class Requester : public QObject
{
    Q_OBJECT
signals:
    void Spectaculars(QString qsMapCode);
    void Storage(QString qsMapCode);
    void Repair(QString qsMapCode);
    void Removed(QString qsMapCode);
};
