/*
 * Finds the array of models in a server's answer and reduces it to names, taking each entry
 * through nameOf. Unreadable JSON or an answer without a suitable array gives a failure with its
 * reason, while an empty array is a success with no names.
 */
#include "widgets/assistant/model_list.h"

#include "persistence/json_file.h"

#include <QSet>

namespace modellist {

namespace {
QString nameOf(const Record& entry)
{
    if (entry.is_string())
        return rec::toQString(entry.get<std::string>()).trimmed();
    if (!entry.is_object())
        return QString();
    // The first key with a non-blank name wins, so an entry with both "id" and "name" is listed by
    // its "id".
    for (const char* key : {"id", "name", "model"}) {
        const QString name = rec::stringOr(entry, key, QString()).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return QString();
}

Result failure(const QString& error)
{
    Result result;
    result.error = error;
    return result;
}
} // namespace

Result parse(const QByteArray& body)
{
    Record document;
    try {
        document = jsonfile::parse(body);
    } catch (const std::exception&) {
        return failure(QStringLiteral("the answer is not JSON"));
    }
    const Record* list = nullptr;
    if (document.is_array()) {
        list = &document;
    } else if (document.is_object()) {
        for (const char* key : {"data", "models"}) {
            if (document.contains(key) && document[key].is_array()) {
                // This points into the document, which must therefore outlive the loop below.
                list = &document[key];
                break;
            }
        }
    }
    if (!list)
        return failure(QStringLiteral("the answer holds no list of models"));
    Result result;
    result.ok = true;
    QSet<QString> seen;
    for (const Record& entry : *list) {
        const QString name = nameOf(entry);
        // Names are compared after trimming and with case, so "a" and " a " count as one but "a"
        // and "A" as two.
        if (!name.isEmpty() && !seen.contains(name)) {
            seen.insert(name);
            result.models << name;
        }
    }
    return result;
}

} // namespace modellist
