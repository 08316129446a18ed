#pragma once
// The store template of both programs' robot stores: one robot per id in the striped table.
// Robots are reached only through visitors, which run under the robot's stripe: callables
// taking the unit and returning int. Visitors must not call back into the store. A program's
// store sets its own rules on top: which ids it takes, what it logs, its table's sizes.

#include "RobotStore/hash_table.h"

#include <memory>
#include <type_traits>

template <class Robot>
struct CRobotUnit : hash_entry
{
    int iRobotId = 0;
    std::shared_ptr<Robot> robot;
};

template <class Robot>
class CRobotStore
{
public:
    using Unit = CRobotUnit<Robot>;

    CRobotStore() = default;
    CRobotStore(int stripeCount, const int* sizes) : m_table(stripeCount, sizes) {}
    CRobotStore(const CRobotStore&) = delete;
    CRobotStore& operator=(const CRobotStore&) = delete;

    // Creates the table, dropping every robot it held.
    void Create(const char* name, int sizeHint)
    {
        m_table.Create(name, &Key, &SameId, &SameId, &KeepStored, &NewUnit, &FreeUnit, sizeHint);
    }

    // Stores the robot under id; an id already present keeps its stored robot.
    void Insert(int id, const std::shared_ptr<Robot>& robot)
    {
        Unit probe;
        probe.iRobotId = id;
        probe.robot = robot;
        m_table.Insert(&probe);
    }
    bool Remove(int id)
    {
        Unit probe;
        probe.iRobotId = id;
        return m_table.Remove(&probe) != nullptr;
    }
    bool Contains(int id)
    {
        Unit probe;
        probe.iRobotId = id;
        return m_table.Visit(&probe, [](hash_entry*, void*) { return 0; }, nullptr, nullptr);
    }

    // Runs the visitor on the robot of id; false when the id has none (result unchanged).
    template <class Visitor>
    bool Visit(int id, Visitor& visitor, int* result)
    {
        Unit probe;
        probe.iRobotId = id;
        return m_table.Visit(&probe, &CallVisitor<Visitor>, AsContext(visitor), result);
    }
    // Every robot, one stripe at a time.
    template <class Visitor>
    void Walk(Visitor& visitor)
    {
        m_table.Walk(&CallVisitor<Visitor>, AsContext(visitor));
    }

    const hash_table& Table() const { return m_table; }

private:
    template <class Visitor>
    static int CallVisitor(hash_entry* entry, void* visitor)
    {
        return (*static_cast<Visitor*>(visitor))(*static_cast<Unit*>(entry));
    }
    template <class Visitor>
    static void* AsContext(Visitor& visitor)
    {
        return const_cast<void*>(static_cast<const void*>(&visitor));
    }
    static unsigned int Key(const hash_entry* entry) { return static_cast<unsigned int>(static_cast<const Unit*>(entry)->iRobotId); }
    static int SameId(const hash_entry* probe, const hash_entry* stored)
    {
        return static_cast<const Unit*>(probe)->iRobotId == static_cast<const Unit*>(stored)->iRobotId ? 0 : 1;
    }
    static void KeepStored(const hash_entry*, hash_entry*) {}
    static hash_entry* NewUnit(const hash_entry* probe)
    {
        const auto* source = static_cast<const Unit*>(probe);
        auto* unit = new Unit;
        unit->iRobotId = source->iRobotId;
        unit->robot = source->robot;
        return unit;
    }
    static void FreeUnit(hash_entry* entry) { delete static_cast<Unit*>(entry); }

    hash_table m_table;
};
