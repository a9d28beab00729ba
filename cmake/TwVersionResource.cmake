# A Windows version resource for a program or library, generated from the project's version.
#
#   include(${PROJECT_SOURCE_DIR}/cmake/TwVersionResource.cmake)   # at directory scope
#   tw_add_version_resource(<target>
#       [VERSION a.b.c.d]               # default: the project's version (missing parts are 0)
#       [BLOCK 040704E4]                # language and code page of the string block, in hex
#       [FILE_FLAGS 0x0]                # VS_FF_* bits of the fixed file information
#       [COMPANY_NAME text] [FILE_DESCRIPTION text] [INTERNAL_NAME text]
#       [LEGAL_COPYRIGHT text] [ORIGINAL_FILENAME text] [PRODUCT_NAME text]
#       [PRODUCT_VERSION text] [FILE_VERSION text]
#       [OMIT name...])                 # string table entries to leave out, e.g. LegalCopyright
#
# The Info window reads the texts from block "040704E4" (German, code page 1252) and the caption
# from the fixed file version. Texts are UTF-8 here; the resource compiler stores them as UTF-16.
# Off Windows the function does nothing: there the version data is compiled in.

if(WIN32)
    enable_language(RC)
endif()

set(TW_VERSION_RESOURCE_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/VersionResource.rc.in")

# Quotes doubled and backslashes escaped, as a resource script string needs them.
function(_tw_rc_escape out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\"\"" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(tw_add_version_resource target)
    if(NOT WIN32)
        return()
    endif()
    set(oneValue VERSION BLOCK FILE_FLAGS COMPANY_NAME FILE_DESCRIPTION FILE_VERSION INTERNAL_NAME
                 LEGAL_COPYRIGHT ORIGINAL_FILENAME PRODUCT_NAME PRODUCT_VERSION)
    cmake_parse_arguments(PARSE_ARGV 1 RES "" "${oneValue}" "OMIT")
    if(RES_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "tw_add_version_resource: unknown arguments ${RES_UNPARSED_ARGUMENTS}")
    endif()

    if(NOT DEFINED RES_VERSION)
        set(RES_VERSION "${PROJECT_VERSION}")
    endif()
    string(REPLACE "." ";" parts "${RES_VERSION}")
    list(LENGTH parts count)
    if(count GREATER 4)
        message(FATAL_ERROR "tw_add_version_resource: version ${RES_VERSION} has more than 4 parts")
    endif()
    while(count LESS 4)
        list(APPEND parts 0)
        math(EXPR count "${count} + 1")
    endwhile()
    foreach(part IN LISTS parts)
        if(NOT part MATCHES "^[0-9]+$" OR part GREATER 65535)
            message(FATAL_ERROR "tw_add_version_resource: ${RES_VERSION} is not a version a.b.c.d "
                                "of numbers 0 to 65535")
        endif()
    endforeach()
    list(JOIN parts "," TW_RC_VERSION_COMMAS)
    list(JOIN parts "." dotted)

    if(NOT DEFINED RES_BLOCK)
        set(RES_BLOCK "040704E4")
    endif()
    string(LENGTH "${RES_BLOCK}" blockLength)
    if(NOT blockLength EQUAL 8 OR NOT RES_BLOCK MATCHES "^[0-9A-Fa-f]+$")
        message(FATAL_ERROR "tw_add_version_resource: BLOCK ${RES_BLOCK} is not 8 hex digits")
    endif()
    string(TOUPPER "${RES_BLOCK}" TW_RC_BLOCK)
    string(SUBSTRING "${TW_RC_BLOCK}" 0 4 language)
    string(SUBSTRING "${TW_RC_BLOCK}" 4 4 codePage)
    math(EXPR languageId "0x${language}")
    math(EXPR codePageId "0x${codePage}")
    math(EXPR TW_RC_LANGUAGE_PRIMARY "${languageId} & 0x3FF" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR TW_RC_LANGUAGE_SUB "${languageId} >> 10" OUTPUT_FORMAT HEXADECIMAL)
    set(TW_RC_TRANSLATION "0x${language}, ${codePageId}")

    if(NOT DEFINED RES_FILE_FLAGS)
        set(RES_FILE_FLAGS 0x0)
    endif()
    set(TW_RC_FILE_FLAGS "${RES_FILE_FLAGS}")

    get_target_property(type ${target} TYPE)
    get_target_property(outputName ${target} OUTPUT_NAME)
    if(NOT outputName)
        set(outputName ${target})
    endif()
    if(type STREQUAL "EXECUTABLE")
        set(TW_RC_FILE_TYPE 0x1)  # VFT_APP
        set(suffix ".exe")
    else()
        set(TW_RC_FILE_TYPE 0x2)  # VFT_DLL
        set(suffix ".dll")
    endif()

    # The same texts the other platforms compile in (platform/VersionInfo.cpp).
    set(defaults
        CompanyName "Vek Orvane.solutions"
        FileDescription "Tarnwick Interface"
        FileVersion "${dotted}"
        InternalName "${outputName}"
        LegalCopyright "Copyright (C) 2026 Vek Orvane.solutions"
        OriginalFileName "${outputName}${suffix}"
        ProductName "Tarnwick Interface"
        ProductVersion "${dotted}")
    set(keys COMPANY_NAME FILE_DESCRIPTION FILE_VERSION INTERNAL_NAME LEGAL_COPYRIGHT
             ORIGINAL_FILENAME PRODUCT_NAME PRODUCT_VERSION)
    set(TW_RC_STRING_VALUES "")
    foreach(index RANGE 0 7)
        math(EXPR nameAt "${index} * 2")
        math(EXPR textAt "${index} * 2 + 1")
        list(GET defaults ${nameAt} name)
        list(GET defaults ${textAt} text)
        list(GET keys ${index} key)
        if(DEFINED RES_${key})
            set(text "${RES_${key}}")
        endif()
        if(name IN_LIST RES_OMIT)
            continue()
        endif()
        _tw_rc_escape(text "${text}")
        string(APPEND TW_RC_STRING_VALUES "            VALUE \"${name}\", \"${text}\"\n")
    endforeach()

    set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc")
    configure_file("${TW_VERSION_RESOURCE_TEMPLATE}" "${rc}" @ONLY)
    target_sources(${target} PRIVATE "${rc}")
endfunction()
