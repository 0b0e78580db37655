// The rules that keep a learned-data file the user's own: which folders may lead to it,
// which folder may hold it, and the opening of the file itself, all on open descriptors.
#ifndef KV4_HOSTS_PRIVATE_DATA_FILE_H
#define KV4_HOSTS_PRIVATE_DATA_FILE_H

// A folder of the user's or of root's: nobody else could swap or watch what lies in it.
bool folderOfTheUser(int folder);

// A folder that may hold a learned-data file: the user's or root's, and writable by nobody
// else, who could otherwise remove the file or put another in its place.
bool privateDataFolder(int folder);

// Opens the file "name" of the folder for reading and writing, creating it owner-only
// (0600). It is never reached through a symbolic link and must be a regular file of the
// user's without a second hard link (whatever file that other name belongs to would be
// rewritten); an existing file that others may read or write is made owner-only. -1 on
// failure, with errno set.
int openPrivateDataFile(int folder, const char *name);

#endif
