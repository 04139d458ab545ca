// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "remoteroom.h"

#include <elidedpath.h>
#include <programlog.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

using namespace Qt::StringLiterals;

std::unique_ptr<RemoteRoom> LoadRemoteRoom(Form1 &window, const QString &language,
                                           const QString &neededFor)
{
    const QString path = QCoreApplication::applicationDirPath() + u'/'
                         + QString::fromUtf16(RemoteRoomFileName);
    QString problem;
    if (!QFileInfo::exists(path)) {
        problem = u"it is not there"_s;
    } else {
        // Every symbol now: a module that does not fit the program fails here, not later.
        QLibrary module(path);
        module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!module.load()) {
            problem = module.errorString();
        } else if (const auto make
                   = reinterpret_cast<MakeRemoteRoom>(module.resolve(RemoteRoomSymbol))) {
            // The module stays loaded for the rest of the run: its code is the room's.
            return std::unique_ptr<RemoteRoom>(make(window, language));
        } else {
            problem = module.errorString();
        }
    }
    qCWarning(lcTidewell, "%s needs the network module %s, which cannot be loaded: %s",
              qUtf8Printable(neededFor), ElidedPath(path).constData(), qUtf8Printable(problem));
    return nullptr;
}
