/*
 * Builds the prompt for interview questions, reads the numbered reply and supplies built-in
 * questions when too few of its lines are usable. A reply goes through numberedQuestions(), which
 * keeps the well-formed lines, and parse_response() then either cuts that list to the maximum or
 * drops it whole for fallback_questions(). The fallback depends on the job description alone.
 * Candidate notes are re-keyed here as well, because only their position ties them to a question.
 */
#include "widgets/assistant/interview_questions.h"

namespace interview {

namespace {
const QLatin1String kIndent("        ");

struct TechnologyQuestion {
    const char* keyword;
    const char* question;
};

// Keywords must be lower case, because they are searched for in a lower-cased description. The
// order of the entries is the order of the resulting questions.
const TechnologyQuestion kTechnologyQuestions[] = {
    {"python", "What experience do you have with Python and which frameworks have you used?"},
    {"java", "What is your level of experience with Java and Spring Boot?"},
    {"javascript", "Which JavaScript frameworks are you familiar with (React, Angular, Vue)?"},
    {"sql", "What experience do you have with SQL databases?"},
    {"aws", "Which AWS services have you used in production?"},
    {"docker", "Have you used Docker and Kubernetes in production environments?"},
    {"react", "What experience do you have with React and which versions have you used?"},
    {"angular", "What is your experience with Angular?"},
    {"node", "Have you developed APIs with Node.js?"},
};

const char* const kSeniorMarkers[] = {"senior", "sr.", "expert", "lead", "principal"};

const char* const kSeniorQuestions[] = {
    "Could you describe your experience leading technical teams?",
    "How do you handle architectural decision-making?",
    "Describe a complex project you led from start to finish",
    "How do you mentor junior developers?",
    "What strategies do you use to ensure code quality?",
    "How do you handle trade-offs between time and quality?",
    "Describe your experience with CI/CD processes",
    "How do you stay updated with best practices?",
    "What motivates you to join our company?",
    "What are your professional growth expectations?",
};

const char* const kMidLevelQuestions[] = {
    "Could you describe your most relevant professional experience for this position?",
    "What has been your most challenging project and how did you solve it?",
    "How do you handle tight deadlines and work pressure?",
    "Describe a situation where you had to quickly learn a new technology",
    "How do you handle disagreements with team members?",
    "Which agile methodologies have you used?",
    "How do you stay updated with new technologies?",
    "Describe your process for solving complex technical problems",
    "What motivates you to change jobs?",
    "What are your short-term professional expectations?",
};

// The number a line starts with when a full stop follows it directly, or 0.
int leadingNumber(const QString& line)
{
    // Only the ASCII digits 0 to 9 count. "12. Text" gives 12, while "12) Text", "12 . Text" and
    // ". Text" give 0, which callers take as "not a numbered line".
    int digits = 0;
    while (digits < line.size() && line.at(digits) >= QLatin1Char('0') && line.at(digits) <= QLatin1Char('9'))
        ++digits;
    if (digits == 0 || digits >= line.size() || line.at(digits) != QLatin1Char('.'))
        return 0;
    bool ok = false;
    const int number = line.left(digits).toInt(&ok);
    // A run of digits too large for an int makes the conversion fail and counts as no number.
    return ok ? number : 0;
}

bool isStrippable(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('-') || c == QLatin1Char(' ');
}

QString stripQuotesAndHyphens(const QString& text)
{
    // Only the two ends are trimmed, so the hyphen in "short-term" survives. A text made up
    // entirely of such characters ends with begin equal to end and gives an empty string.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isStrippable(text.at(begin)))
        ++begin;
    while (end > begin && isStrippable(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Length in characters, so a question is not shortened or lengthened by how its text is encoded.
qsizetype characterCount(const QString& text)
{
    // QString::size() counts UTF-16 units, so an emoji outside the basic plane would count as two;
    // as UCS-4 it counts as one.
    return text.toUcs4().size();
}
} // namespace

QString create_prompt(const QString& jobDescription)
{
    // The description is concatenated rather than passed through arg(), so a "%1" typed in it
    // stays as it is. Only its first line gets the indent.
    const QStringList lines = {
        QString(),
        kIndent + QLatin1String("ANALYZE this job description and generate EXACTLY 15 interview questions:"),
        QString(),
        kIndent + QLatin1String("DESCRIPTION:"),
        kIndent + jobDescription,
        QString(),
        kIndent + QLatin1String("REQUIREMENTS:"),
        kIndent + QLatin1String("- Generate EXACTLY 15 questions"),
        kIndent + QLatin1String("- Mix: technical, experience, behavioral, and cultural"),
        kIndent + QLatin1String("- Be specific to this position"),
        kIndent + QLatin1String("- Format: numbered list 1-15"),
        kIndent + QLatin1String("- Language: English"),
        QString(),
        kIndent + QLatin1String("EXAMPLE:"),
        kIndent + QLatin1String("1. What experience do you have with [specific technology]?"),
        kIndent + QLatin1String("2. How do you handle [relevant situation]?"),
        kIndent + QLatin1String("..."),
        kIndent + QLatin1String("15. [Final relevant question]"),
        QString(),
        kIndent + QLatin1String("Respond ONLY with the numbered list of questions, no additional explanations."),
        kIndent,
    };
    return lines.join(QLatin1Char('\n'));
}

QStringList numberedQuestions(const QString& reply)
{
    QStringList questions;
    const QStringList lines = reply.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        // Trimming removes indentation and the carriage return left over from CRLF line ends, so
        // the number is the first thing on the line.
        const QString line = raw.trimmed();
        const int number = leadingNumber(line);
        // Only the range is checked, not the sequence: two lines that both start with "1." are
        // both kept, so the list can exceed 15 entries.
        if (number < 1 || number > kMaxQuestions)
            continue;
        // The first full stop is the one leadingNumber() found right after the digits, so later
        // ones stay in the question.
        const QString text = stripQuotesAndHyphens(line.mid(line.indexOf(QLatin1Char('.')) + 1).trimmed());
        if (characterCount(text) > 5)
            questions << text;
    }
    return questions;
}

QStringList parse_response(const QString& reply, const QString& jobDescription)
{
    const QStringList questions = numberedQuestions(reply);
    // A short list is replaced, not topped up: nine usable questions are all dropped, ten are
    // kept.
    if (questions.size() < kMinQuestions)
        return fallback_questions(jobDescription);
    return questions.mid(0, kMaxQuestions);
}

QStringList fallback_questions(const QString& jobDescription)
{
    const QString description = jobDescription.toLower();
    QStringList questions;
    for (const TechnologyQuestion& entry : kTechnologyQuestions) {
        if (description.contains(QLatin1String(entry.keyword)))
            questions << QString::fromUtf8(entry.question);
    }
    bool senior = false;
    for (const char* marker : kSeniorMarkers)
        senior = senior || description.contains(QLatin1String(marker));
    // Both tables hold ten entries, so their addresses have the same array type; tables of
    // different lengths would not compile here.
    const auto* general = senior ? &kSeniorQuestions : &kMidLevelQuestions;
    for (const char* question : *general)
        questions << QString::fromUtf8(question);
    // Technology questions come first, so the cut falls on the general ones: nine matches and ten
    // general questions make 19, and the last four go.
    return questions.mid(0, kMaxQuestions);
}

Notes notesAfterDelete(const Notes& notes, int index, int remaining)
{
    Notes moved;
    for (int p = 0; p < remaining; ++p) {
        // With index 1 and 3 remaining, rows 0, 1 and 2 take the notes of old rows 0, 2 and 3; the
        // old key "1" is not read. The caller must pass the count after the removal.
        const QString from = QString::number(p >= index ? p + 1 : p);
        const auto it = notes.constFind(from);
        if (it != notes.constEnd())
            moved.insert(QString::number(p), it.value());
    }
    return moved;
}

} // namespace interview
