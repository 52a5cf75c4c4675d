// What the Qt tests share: one QApplication on the xcb platform, the X
// tools the tests drive (xclip, xdotool), and waiting while Qt runs.
#pragma once

#include "export/SavedIndex.h"
#include "inspect/DropFormatInfo.h"
#include "transfer/SelectionSource.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QWidget;
class TMainForm;

// Created on first use and kept for the whole run.
void EnsureApplication();

// Runs a tool to its end and returns its standard output.
QByteArray RunTool(const QString& program, const QStringList& arguments);

// Processes Qt's events until done() holds or the time is up.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

// Makes xclip own the clipboard (or another selection) with bytes as type,
// and waits until it answers for it. With requests > 0 xclip serves that
// many and then quits, without waiting.
void XclipOffer(const QString& type, const QByteArray& bytes, int requests = 0,
                const QString& selection = "clipboard");
// What `xclip -o` gives for a target.
QByteArray XclipRead(const QString& target, const QString& selection = "clipboard");
// The same while this process owns the selection: Qt's events run while
// xclip reads, so the window can answer it.
QByteArray XclipReadServed(const QString& target, const QString& selection = "clipboard");
// The targets `xclip -o -t TARGETS` lists, in order.
QStringList XclipTargets(const QString& selection = "clipboard");

// The descriptors the inspection makes of a data object, in order.
std::vector<std::shared_ptr<TDropFormatInfo>> Inspect(IDataObject* dataObject);

// What a read that lists its rows first told through control's Listed and
// Arrived, once it has returned: the rows listed (each name, and whether it
// was still waiting then) and the entries in the order they arrived.
struct TListingRecord {
    std::vector<std::string> ListedNames;
    std::vector<bool> ListedWaiting;
    std::vector<std::size_t> Arrived;
    bool ArrivedBeforeListed = false;

    explicit TListingRecord(TTransferControl& control);

private:
    std::mutex FMutex;
};

// The bytes a descriptor holds.
QByteArray QtEntryBytes(TDropFormatInfo& info);
// Expects the entries to be the targets xclip lists, in its order, each
// with the bytes xclip reads for it.
void ExpectSameAsXclip(const std::vector<std::shared_ptr<TDropFormatInfo>>& entries,
                       const QString& selection = "clipboard");

// Waits until the window's paste (read on a worker thread) has ended and
// its snapshot, hashed on another, is in the history.
void WaitForPaste(const TMainForm& form);

// Shows a top-level window at a fixed place and waits until it is exposed
// and active.
void ShowAt(QWidget& window, int x, int y);

// An entry as a saved folder holds it: global memory with these bytes.
TSavedEntry SavedEntry(const std::string& name, const std::string& bytes);
