// The facts the report gives of the drive under test and of the system,
// read from the host before the run starts.
#pragma once

#include <optional>
#include <string>

#include "report/host_facts.h"

// Fills in what the host shows of the drive directory `directory`: its real
// path, the mount that holds it (/proc/self/mountinfo), the bytes free to
// the user (statvfs), and the model and rotation of its block device
// (/sys/dev/block), walking from a partition to its disk. What cannot be
// read stays empty; a directory that does not exist leaves every fact empty.
void read_drive_facts(const std::string& directory, DriveFacts& facts);

// The block device facts of device `major`:`minor` under `sys_root` ("/sys"
// on the host; a test gives a tree of its own).
void read_block_device(const std::string& sys_root, unsigned major, unsigned minor,
                       DriveFacts& facts);

// The kernel's name and release, and the machine (uname).
SystemFacts read_system_facts();
