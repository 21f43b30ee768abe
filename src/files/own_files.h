// Which files the program may use. The test file's directory may be shared
// with other users (as /tmp is), so a file at the test file's name is not
// the program's to write just because it is there: the program uses the
// file it made itself, or a regular file with that one name that the
// running user owns, and nothing else. The file it made is known by its
// identity, noted when it was created.
#pragma once

#include <string>

#include "base/error_number.h"
#include "files/file_host.h"
#include "files/file_names.h"

// 0 when the program may use the file `facts` describe; 75 for anything
// but a regular file; 70 for a regular file with a second name (a hard
// link), or one that is not the file the program made and has another
// owner.
ErrorNumber refusal_of(const FileFacts& facts);

// The refusal of the file at `dos_name` that `facts` describe, in words for
// the user ("C:\\TEST$$VN.SPD belongs to another user"); empty when
// refusal_of gives 0.
std::string refusal_cause(const FileFacts& facts, const std::string& dos_name);

// Notes the file just made at `name` (an exclusive creation) with `facts`
// as the one the program made.
void note_made_file(const FileName& name, const FileFacts& facts);

// True when `facts` are those of the file the program made.
bool is_made_file(const FileFacts& facts);

// The program deleted the file named `dos_name`: when it was the one it
// made, that one is no more.
void forget_made_file(const std::string& dos_name);

// The drive's directory is given up: the file made there, known relative to
// it, is known no more.
void forget_any_made_file();

// Deletes the file the program made when its name still holds it; nothing
// otherwise. Raises nothing: it serves an ending that has an error already.
void remove_made_file();
