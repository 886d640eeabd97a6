// What a screen reader reads of the calendar window's page: each month a table whose column
// headers are the weekday names, whose row headers are the week numbers and whose cells are
// the days, each named by its full date; the selected day holds the focus.
#pragma once

class QWidget;

namespace quorvel::calendar {

class TForm_Calendar;

// Lets Qt's accessibility find the page of the window (once per process; idempotent).
void InstallCalendarAccessibility();
// Tells assistive technology that the focus moved to the window's selected day.
void NotifySelectedDayFocus(TForm_Calendar &window);

} // namespace quorvel::calendar
