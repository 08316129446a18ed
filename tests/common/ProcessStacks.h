#pragma once
// What a program under test is doing when it stopped answering: the stacks of all its
// threads, taken with gdb, for the failure message of a test that waited for it in vain.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

inline QString StacksOf(qint64 pid)
{
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (gdb.isEmpty())
        return QStringLiteral("(no stacks: gdb is not installed)");
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(gdb, {QStringLiteral("-batch"), QStringLiteral("-nx"), QStringLiteral("-p"), QString::number(pid),
                     QStringLiteral("-ex"), QStringLiteral("thread apply all bt 40")});
    if (!tool.waitForFinished(120000)) {
        tool.kill();
        tool.waitForFinished(5000);
        return QStringLiteral("(no stacks: gdb did not finish)\n") + QString::fromLocal8Bit(tool.readAll());
    }
    // Only the stacks: gdb's chatter about symbols and threads comes first.
    const QString out = QString::fromLocal8Bit(tool.readAll());
    const int first = out.indexOf(QStringLiteral("\nThread "));
    return first < 0 ? out : out.mid(first + 1);
}
