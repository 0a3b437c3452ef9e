// The small window that shows how far a long task of the start-up has come, before the game's
// own window exists: a caption, one line of text and a bar that fills step by step. Without a
// display it shows nothing and only counts.
#pragma once

#include <memory>
#include <string>

namespace w9 {

class ProgressWindow {
public:
    ProgressWindow();
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // Opens the window with the caption (Windows-1251) and an empty bar of that many steps.
    void Show(const std::string& caption, int steps);
    // The line above the bar.
    void SetText(const std::string& text);
    // The bar moves one step, not beyond its end.
    void Step();
    void Hide();

    bool IsShown() const;
    int Position() const { return m_Position; }
    int Steps() const { return m_Steps; }
    const std::string& Text() const { return m_Text; }

    struct Impl;

private:
    void Redraw();

    std::unique_ptr<Impl> m_Impl;  // the window while one is shown
    std::string m_Text;
    int m_Steps = 0;
    int m_Position = 0;
};

}  // namespace w9
