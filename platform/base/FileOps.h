#pragma once
// Checked file primitives: every byte written, every sync and rename looked at. Each returns
// false on failure with errno left at the system's reason and, when `error` is given, that
// reason in words naming the step ("cannot write: No space left on device").
//
// A fault point for tests makes the n-th call of a kind fail as if the system had refused it:
// armed in process (ArmFault), or at first use from the environment, for a test that runs
// another program. It exists only in a build with the test hooks (CMake QARVEL_TEST_HOOKS, on
// unless turned off; scripts/run-demo's build has none, and there these calls neither read the
// environment nor take a lock):
//   QARVEL_FILE_FAULT=<op>:<n>:<errno name>[,...]   e.g. write:3:ENOSPC,sync:1:EROFS
// <op> is write (each WriteAll), sync (each SyncFile or SyncFolder), foldersync (each
// SyncFolder alone) or rename (each Rename);
// n counts the calls of that kind through these functions from 1 on, from the process's start
// (the environment) or from the arming (ArmFault). A fault fires once.

#include <QString>
#include <QtGlobal>

namespace Base {
namespace FileOps {

// Writes all `size` bytes, going on after a short write; a write that cannot go on fails.
bool WriteAll(int fd, const char* data, qint64 size, QString* error);
// fsync of the file's data and attributes.
bool SyncFile(int fd, QString* error);
// fsync of a folder, so that names made, renamed or removed in it are on disk.
bool SyncFolder(const QString& folder, QString* error);
// rename(2): atomic within one file system, replacing `to`.
bool Rename(const QString& from, const QString& to, QString* error);
// Copies a regular file in pieces, synced and closed, each step checked; a target made new
// takes the source's permission bits (less the umask). On failure the partial target goes.
bool CopyFile(const QString& from, const QString& to, QString* error);

enum class Op { Write, Sync, Rename, FolderSync };
#ifdef QARVEL_TEST_HOOKS
// The nth call of `op` from now on fails with `error` (an errno value).
void ArmFault(Op op, int nth, int error);
// Drops every armed fault, those of the environment too.
void DisarmFaults();
#endif

} // namespace FileOps
} // namespace Base
