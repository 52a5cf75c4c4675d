// A clipboard owned by a Qt program, which offers each type under several
// targets and answers protocol targets (TIMESTAMP, MULTIPLE, SAVE_TARGETS)
// too: every target, in the owner's order, with the bytes xclip reads.
#include "QtTestProcess.h"
#include "QtTestSupport.h"
#include "qt/x11/X11SelectionSource.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(QtOwnerClipboard, EveryTargetAsXclipReadsIt)
{
    EnsureApplication();
    QTemporaryDir folder;
    QProcess source;
    ASSERT_TRUE(StartTestSource(source, QStringList{"clipboard"} +
                                            WriteTypes(folder.path(), {{"text/plain", "plain text"},
                                                                       {"text/html", "<p>html</p>"},
                                                                       {"application/x-qarvel-a", QByteArray("\0\1\2", 3)}})));
    TTransferControl control;
    TComRef<IDataObject> clipboard = TX11SelectionSource().Read(TSelection::Clipboard, control).Data;
    ASSERT_TRUE(clipboard);
    ExpectSameAsXclip(Inspect(clipboard.Get()));
    source.kill();
    source.waitForFinished();
}
