#pragma once

#include "persistence/record.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// The templates file: every layout template by key, in file order, kept in memory and written back whole.
// The built-in templates come from the screen's available geometry. Failures are reported on standard output
// and never raised. No widget code.
class TemplateStore {
public:
    static constexpr const char* TEMPLATES_FILE = "templates.json";

    explicit TemplateStore(QString path);

    const QString& path() const { return path_; }
    // The whole map: an object whose members are the templates.
    const Record& templates() const { return templates_; }
    Record& templates() { return templates_; }

    // Reads the file; a missing file (or `forceDefaults`) gives the built-in templates, written at once. A file
    // that cannot be read is kept aside under a ".damaged-" name and replaced by the built-in templates.
    void load(const QRect& screen, bool forceDefaults = false);
    // Writes the map; false (reported) on failure, the map unchanged.
    bool save() const;
    // All seven built-in templates replace the map, which is written.
    void createDefaults(const QRect& screen);
    // Rebuilds the five position templates (all when `overwrite`, else only those missing) and writes the map
    // when that changed it (or the file is missing).
    void createPositionTemplates(const QRect& screen, bool overwrite);

    bool contains(const QString& key) const;
    // A copy of the template, or nothing when the key is not in the map.
    std::optional<Record> find(const QString& key) const;
    QStringList keys() const;

private:
    // True when the map changed.
    bool mergePositionTemplates(const QRect& screen, bool overwrite);

    QString path_;
    Record templates_ = Record::object();
};
