# Sources of the edit family of the control library (labelled edit, key filters, date pickers,
# step input, message dialog). Included by controls/CMakeLists.txt.
set(TW_CONTROLS_EDIT_SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/Beep.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/KeyFilters.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/EditStyle.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/EditRules.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/DateStep.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/EditGeometry.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/MsgDlgLayout.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/EditPictures.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CMsgDlg.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/WindowPlacement.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/DropDownClock.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CLabel.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CCustomEdit.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CEdit.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/EditAccessible.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CCalendar.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CalendarAccessible.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/DropDownForm.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CCustomEditDropDate.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CComboBoxSelect.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CEditInput.cpp
)
