// Owner-only folders and files: what the client keeps holds what the desk sent (customers'
// accounts, the operator's login, request signatures) and stays its operator's. Nothing here logs,
// so that the log files themselves are made through it.
#pragma once

#include "common_global.h"

#include <QFileDevice>
#include <QString>
#include <QStringList>

namespace PrivateFiles {

inline constexpr QFileDevice::Permissions FileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions FolderMode = FileMode | QFileDevice::ExeOwner;
// A file others may read but never change (the logos the catalogue shows).
inline constexpr QFileDevice::Permissions SharedFileMode = FileMode | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// The folder with its missing parents, each made owner-only; a folder that exists keeps its mode.
COMMON_EXPORT bool makeFolder(const QString &path);

// A file owner-only (0600), a folder owner-only (0700).
COMMON_EXPORT bool makeOwnerOnly(const QString &path);

// Takes from root and everything below it what an earlier run granted other users: folders and
// files become owner-only, except that the files directly in a shared folder only lose the
// others' write access. Links are neither followed nor changed. Returns the entries that could
// not be changed (another user's file, say).
COMMON_EXPORT QStringList makeTreeOwnerOnly(const QString &root, const QStringList &sharedFolders);

} // namespace PrivateFiles
