#pragma once

#include <string>

#include "transaction_fixture.h"

namespace velmora::test {

// What the person does where docs/recovery.md leaves them the choice, with a change that is complete.
enum class GuideChoice { KeepCompletedChange, UndoWhereABackupAllows };

// Follows docs/recovery.md on the fixture's Steam as a person would, step by step and literally: quits
// Steam, reads every journal, compares loginusers.vdf and the two registry values with it, restores what
// its tables say and deletes the journal's files. A state for which the guide has no answer, or where it
// asks for a file that is not there, is a test failure. Returns what was found, in a few words, so that a
// test can tally the states it met.
std::string follow_recovery_guide(TransactionFixture& fixture, GuideChoice choice);

}  // namespace velmora::test
