/*
 * Pins down the text rules behind the interview questions: the exact prompt, which lines of a
 * numbered reply count as questions, when the built-in list takes over, and how notes move when a
 * question goes. Each slot ending in _data fills a table, and the slot of the same name fetches
 * one row at a time and compares a returned value. The two constant lists serve both the reply
 * tests and the fallback tests, so a change of wording in the product has to be made here too. No
 * state passes from one test to the next.
 */
#include "widgets/assistant/interview_questions.h"

#include <QTest>

namespace {
// A reply of numbered questions 1..count in the "N. text" form.
QString numberedReply(int count)
{
    // Both %1 places take the same number, so a count of 2 gives "1. Question number 1 about the
    // role?" and the same line with 2. Every line is long enough to be accepted, which leaves the
    // count as the thing under test.
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1. Question number %1 about the role?").arg(i);
    return lines.join(QLatin1Char('\n'));
}

// Expected for a description with no senior word in it. Lists are compared element by element, so
// order and punctuation matter, including the two entries that end without a question mark.
const QStringList kMidLevel = {
    QStringLiteral("Could you describe your most relevant professional experience for this position?"),
    QStringLiteral("What has been your most challenging project and how did you solve it?"),
    QStringLiteral("How do you handle tight deadlines and work pressure?"),
    QStringLiteral("Describe a situation where you had to quickly learn a new technology"),
    QStringLiteral("How do you handle disagreements with team members?"),
    QStringLiteral("Which agile methodologies have you used?"),
    QStringLiteral("How do you stay updated with new technologies?"),
    QStringLiteral("Describe your process for solving complex technical problems"),
    QStringLiteral("What motivates you to change jobs?"),
    QStringLiteral("What are your short-term professional expectations?"),
};

// Takes the place of kMidLevel, not an addition to it, once the description matches a senior word
// such as "Senior", "Sr." or "Leading".
const QStringList kSenior = {
    QStringLiteral("Could you describe your experience leading technical teams?"),
    QStringLiteral("How do you handle architectural decision-making?"),
    QStringLiteral("Describe a complex project you led from start to finish"),
    QStringLiteral("How do you mentor junior developers?"),
    QStringLiteral("What strategies do you use to ensure code quality?"),
    QStringLiteral("How do you handle trade-offs between time and quality?"),
    QStringLiteral("Describe your experience with CI/CD processes"),
    QStringLiteral("How do you stay updated with best practices?"),
    QStringLiteral("What motivates you to join our company?"),
    QStringLiteral("What are your professional growth expectations?"),
};
} // namespace

class TestInterviewQuestions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void promptIsExact();
    void numberedLines_data();
    void numberedLines();
    void tooFewQuestionsFallBack_data();
    void tooFewQuestionsFallBack();
    void fallback_data();
    void fallback();
    void notesAfterDelete_data();
    void notesAfterDelete();
};

void TestInterviewQuestions::promptIsExact()
{
    // The template lines carry eight spaces, but the second line of the description, "Remote,
    // Python", has none: the description is inserted as it stands and not re-indented. The text
    // also starts with a newline and ends with eight spaces after the last one, and the comparison
    // covers both.
    const QString expected =
        QStringLiteral("\n"
                       "        ANALYZE this job description and generate EXACTLY 15 interview questions:\n"
                       "\n"
                       "        DESCRIPTION:\n"
                       "        Backend role\n"
                       "Remote, Python\n"
                       "\n"
                       "        REQUIREMENTS:\n"
                       "        - Generate EXACTLY 15 questions\n"
                       "        - Mix: technical, experience, behavioral, and cultural\n"
                       "        - Be specific to this position\n"
                       "        - Format: numbered list 1-15\n"
                       "        - Language: English\n"
                       "\n"
                       "        EXAMPLE:\n"
                       "        1. What experience do you have with [specific technology]?\n"
                       "        2. How do you handle [relevant situation]?\n"
                       "        ...\n"
                       "        15. [Final relevant question]\n"
                       "\n"
                       "        Respond ONLY with the numbered list of questions, no additional explanations.\n"
                       "        ");
    QCOMPARE(interview::create_prompt(QStringLiteral("Backend role\nRemote, Python")), expected);
}

void TestInterviewQuestions::numberedLines_data()
{
    // Columns have to be declared before the first row, and each row streams its values in the
    // same order and with the same types.
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("questions");
    // The carriage return before the newline must not stay at the end of the first question.
    // Spaces before the number, after the full stop and at the line end go as well.
    QTest::newRow("plain numbered lines, indented and with CR")
        << QStringLiteral("  1. What is your stack?\r\n2.   How do you test code?  ")
        << QStringList{QStringLiteral("What is your stack?"), QStringLiteral("How do you test code?")};
    QTest::newRow("parenthesis numbering is not a question")
        << QStringLiteral("1) What is your stack?\n2) How do you test code?") << QStringList();
    // The length is that of the text after the number: "Why?" has 4 characters and "12345" has 5,
    // so both go, while "123456" with 6 is the shortest that stays.
    QTest::newRow("five characters or fewer dropped")
        << QStringLiteral("3. Why?\n4. Why not?\n5. 12345\n6. 123456")
        << QStringList{QStringLiteral("Why not?"), QStringLiteral("123456")};
    // Quotes and hyphens are stripped at the two ends only. In the third line the outer -" and "-
    // go, but the hyphen inside "Nested -quotes" stays. That line also has no space after its full
    // stop.
    QTest::newRow("quotes and hyphens stripped")
        << QStringLiteral("1. \"Why this company?\"\n2. - How do you review code?\n3.-\"Nested -quotes\"-")
        << QStringList{QStringLiteral("Why this company?"), QStringLiteral("How do you review code?"),
                       QStringLiteral("Nested -quotes")};
    // 0 and 16 lie just outside the accepted range. The twenty-digit number does not fit a 64-bit
    // integer, so a failed conversion has to drop the line and not let it through under some other
    // value.
    QTest::newRow("numbers 1 to 15 only")
        << QStringLiteral("0. Zero is not a question\n15. Fifteen is fine here\n16. Sixteen is too many\n"
                          "99999999999999999999. Overflowing number")
        << QStringList{QStringLiteral("Fifteen is fine here")};
    // "01" reads as 1. In "1.5 years with the stack" the 1 and the full stop are taken as
    // numbering, because no space is required after the stop, so the question begins at the 5.
    QTest::newRow("leading zero and a decimal-looking line count")
        << QStringLiteral("01. Leading zero question\n1.5 years with the stack")
        << QStringList{QStringLiteral("Leading zero question"), QStringLiteral("5 years with the stack")};
    // A line is judged by itself: 7 is accepted although no lines numbered 1 to 6 come before it.
    QTest::newRow("bullets, prose and blank lines skipped")
        << QStringLiteral("Here are your questions:\n\n- A bullet question\n* Another bullet\n7. Kept question")
        << QStringList{QStringLiteral("Kept question")};
    QTest::newRow("space before the full stop is not numbering")
        << QStringLiteral("1 . Spaced numbering here") << QStringList();
}

void TestInterviewQuestions::numberedLines()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, questions);
    QCOMPARE(interview::numberedQuestions(reply), questions);
}

void TestInterviewQuestions::tooFewQuestionsFallBack_data()
{
    // The number of questions expected from the reply itself; 0 means that the whole reply is
    // given up for the built-in list.
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("fromReply");
    // Nine and ten sit on either side of the limit: below ten, even the valid questions are
    // discarded and not topped up.
    QTest::newRow("nine valid lines give the fallback") << numberedReply(9) << 0;
    QTest::newRow("ten valid lines are kept") << numberedReply(10) << 10;
    QTest::newRow("fifteen valid lines are kept") << numberedReply(15) << 15;
    // The extra line has an accepted number and text, so sixteen lines qualify. The repeated 3
    // does not replace the earlier question 3, and the cut at fifteen removes the last line.
    QTest::newRow("more than fifteen keep the first fifteen")
        << numberedReply(15) + QStringLiteral("\n3. A repeated number adds one more") << 15;
    // Twelve lines would be enough, but "1) Question…" is not numbering, so none of them counts.
    QTest::newRow("parenthesis numbering gives the fallback")
        << numberedReply(12).replace(QLatin1String(". "), QLatin1String(") ")) << 0;
}

void TestInterviewQuestions::tooFewQuestionsFallBack()
{
    QFETCH(QString, reply);
    QFETCH(int, fromReply);
    // The description is empty, so it names no technology and no senior role, and a fallback is
    // exactly kMidLevel.
    const QStringList questions = interview::parse_response(reply, QString());
    if (fromReply == 0) {
        QCOMPARE(questions, kMidLevel);
        return;
    }
    QCOMPARE(questions.size(), fromReply);
    QCOMPARE(questions.first(), QStringLiteral("Question number 1 about the role?"));
}

void TestInterviewQuestions::fallback_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty description: the ten mid-level questions") << QString() << kMidLevel;
    // "JavaScript" also contains "java", so one word brings two technology questions: 2 + 10
    // senior ones make 12.
    QTest::newRow("senior JavaScript: java, javascript, ten senior")
        << QStringLiteral("Senior JavaScript developer")
        << QStringList{QStringLiteral("What is your level of experience with Java and Spring Boot?"),
                       QStringLiteral("Which JavaScript frameworks are you familiar with (React, Angular, Vue)?")} +
               kSenior;
    // Eight names give nine matches, since JavaScript counts for Java too. The total stops at 15,
    // which leaves room for the first 6 of the general questions.
    QTest::newRow("all nine keywords: nine technology and six general")
        << QStringLiteral("Python, JavaScript, SQL, AWS, Docker, React, Angular and Node")
        << QStringList{QStringLiteral("What experience do you have with Python and which frameworks have you used?"),
                       QStringLiteral("What is your level of experience with Java and Spring Boot?"),
                       QStringLiteral("Which JavaScript frameworks are you familiar with (React, Angular, Vue)?"),
                       QStringLiteral("What experience do you have with SQL databases?"),
                       QStringLiteral("Which AWS services have you used in production?"),
                       QStringLiteral("Have you used Docker and Kubernetes in production environments?"),
                       QStringLiteral("What experience do you have with React and which versions have you used?"),
                       QStringLiteral("What is your experience with Angular?"),
                       QStringLiteral("Have you developed APIs with Node.js?")} +
               kMidLevel.mid(0, 6);
    // "MySQL" contains "sql" whatever its case, and "Leading" is enough for the senior list, so 1
    // + 10 questions result.
    QTest::newRow("substrings count: mysql and leading")
        << QStringLiteral("Leading a MySQL team")
        << QStringList{QStringLiteral("What experience do you have with SQL databases?")} + kSenior;
    QTest::newRow("sr. marks a senior role") << QStringLiteral("Sr. engineer") << kSenior;
}

void TestInterviewQuestions::fallback()
{
    QFETCH(QString, description);
    QFETCH(QStringList, expected);
    QCOMPARE(interview::fallback_questions(description), expected);
}

void TestInterviewQuestions::notesAfterDelete_data()
{
    using Notes = interview::Notes;
    QTest::addColumn<Notes>("notes");
    // The index is the zero-based position of the deleted question; remaining is the number of
    // questions left after the deletion.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<Notes>("expected");
    const Notes five{{"0", "a"}, {"1", "b"}, {"2", "c"}, {"3", "d"}, {"4", "e"}};
    // Index 1 goes and takes "b" with it. Key 0 lies before it and stays, while 2, 3 and 4 each
    // move down by one to 1, 2 and 3.
    QTest::newRow("second of five: notes of 1, 3, 4, 5 remain")
        << five << 1 << 4 << Notes{{"0", "a"}, {"1", "c"}, {"2", "d"}, {"3", "e"}};
    QTest::newRow("last of five") << five << 4 << 4 << Notes{{"0", "a"}, {"1", "b"}, {"2", "c"}, {"3", "d"}};
    // Key 3 becomes 2, and the question now at 1 still has no entry: a missing note is not filled
    // with an empty one.
    QTest::newRow("gaps stay gaps") << Notes{{"0", "a"}, {"3", "d"}} << 1 << 3 << Notes{{"0", "a"}, {"2", "d"}};
    // "x" is not a position and goes. 2 becomes 1, which is within the two remaining questions; 7
    // would become 6, past the end, so it is dropped.
    QTest::newRow("other keys dropped") << Notes{{"x", "?"}, {"2", "c"}, {"7", "beyond the list"}} << 0 << 2
                                        << Notes{{"1", "c"}};
}

void TestInterviewQuestions::notesAfterDelete()
{
    QFETCH(interview::Notes, notes);
    QFETCH(int, index);
    QFETCH(int, remaining);
    QFETCH(interview::Notes, expected);
    QCOMPARE(interview::notesAfterDelete(notes, index, remaining), expected);
}

// Runs without an application object, which is enough as long as the tested functions need no
// event loop. The generated moc file is included below because the Q_OBJECT class is declared in
// this source file.
QTEST_APPLESS_MAIN(TestInterviewQuestions)
#include "tst_interview_questions.moc"
