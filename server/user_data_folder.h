// The server's folder for learned data, ".local/share/kv4/" under HOME, and the opening of a
// file in it that no link or folder planted by another user can lead elsewhere.
#ifndef KV4_SERVER_USER_DATA_FOLDER_H
#define KV4_SERVER_USER_DATA_FOLDER_H

#include <string>

// HOME, or "." (the working directory) when HOME is unset or empty.
std::string userDataHome();

// The path of a file in the folder, for log lines.
std::string userDataPath(const std::string &home, const std::string &name);

// Opens the file for reading and writing, creating missing folders (0700) and the file
// (0600). Folders on the way must belong to the user (or to root), the last one must be
// writable by nobody else, and the file must be as openPrivateDataFile takes it. -1 on
// failure, with errno set.
int openUserDataFile(const std::string &home, const std::string &name);

#endif
