# Control library II: buttons and boxes, list view and toolbar, page control, memo, standard
# images and system menu, with their window-free logic.
set(TW_CONTROLS_BUTTON_SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/ButtonLogic.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/HoverTracker.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/BoxButton.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CButton.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/cCheckbox.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CRadioButton.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CGroupBox.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CPanel.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ListSort.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CCustomListview.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CListview.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CToolBar.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/StandardImages.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CImageList.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CMemo.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/LineView.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/PageOrder.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CPageControl.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CSysmenu.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CSysmenuNative.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/FileDrop.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CloseKeys.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Accessibility.cpp
)
