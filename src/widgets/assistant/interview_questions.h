#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The rules of the interview questions: the prompt sent to the service, reading its numbered reply, the
// built-in questions used when the service cannot help, and moving candidate notes when a question goes.
namespace interview {

// Questions the service is asked for, and the most a reply may give.
constexpr int kMaxQuestions = 15;
// A reply with fewer usable questions than this is replaced by the built-in ones.
constexpr int kMinQuestions = 10;

// The user message of a question request; the job description is inserted as typed.
QString create_prompt(const QString& jobDescription);

// The questions of the numbered lines "1." to "15." of a reply, in order, without quotes or hyphens around
// them; texts of 5 characters or fewer are dropped. No fallback and no limit.
QStringList numberedQuestions(const QString& reply);

// The questions of a reply: its numbered questions when there are at least 10 (at most the first 15),
// otherwise the built-in questions for the job description.
QStringList parse_response(const QString& reply, const QString& jobDescription);

// The built-in questions for a job description: one per technology it names, then ten general questions for
// its level (senior or mid-level); 10 to 15 in all.
QStringList fallback_questions(const QString& jobDescription);

// Candidate notes keyed by the question's 0-based position ("0", "1", ...).
using Notes = QMap<QString, QString>;

// The notes after deleting the question at `index` from a list that then holds `remaining` questions: the
// notes below it move up one row; its own notes and notes under any other key are dropped.
Notes notesAfterDelete(const Notes& notes, int index, int remaining);

} // namespace interview
