#pragma once

#include <QDialog>

class ModelProbe;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The assistants' settings: the service's base URL, the model and the API key. The key is never shown: the
// field starts empty (typing replaces the stored key) and only a masked form of the stored one is named.
// "Test connection" lists the server's models into the model field. "Save" keeps the settings (the key in the
// desktop's secret store when one answers, else in the settings file, readable by its owner alone).
class AssistantSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit AssistantSettingsDialog(QWidget* parent = nullptr);

    QLineEdit* baseUrlEdit() const { return base_url_edit; }
    QComboBox* modelCombo() const { return model_combo; }
    QLineEdit* keyEdit() const { return key_edit; }
    QPushButton* forgetKeyButton() const { return forget_key_btn; }
    QPushButton* testButton() const { return test_btn; }
    QPushButton* saveButton() const { return save_btn; }
    QLabel* keyStatusLabel() const { return key_status; }
    QLabel* testStatusLabel() const { return test_status; }
    ModelProbe* probe() const { return probe_; }

    // Asks the server in the fields for its models.
    void test_connection();
    // Saves and closes; a failure keeps the dialog open and says why.
    void save();

private:
    void showKeyStatus();
    QString keyForRequests() const;

    QLineEdit* base_url_edit = nullptr;
    QComboBox* model_combo = nullptr;
    QLineEdit* key_edit = nullptr;
    QPushButton* forget_key_btn = nullptr;
    QPushButton* test_btn = nullptr;
    QPushButton* save_btn = nullptr;
    QLabel* key_status = nullptr;
    QLabel* test_status = nullptr;
    QLabel* environment_note = nullptr;
    ModelProbe* probe_ = nullptr;
    bool forget_key = false;
};
