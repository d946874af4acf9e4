# Window plug-ins: one operator form each, built on the shared window skeleton.
#
# tarn_add_gui_plugin(<name> FORM <form.ui> [QRC <file.qrc> ...] [LANGS <lang> ...]
#                     [SOURCES <file> ...] [LIBS <target> ...])
#
#   Builds the MODULE tarn<name> without prefix into <build>/plugins/tarn<name>.so from the
#   skeleton sources (plugins/gui/skeleton) and the form, linked to tarncore and tarnsbi (which brings Qwt).
#   - FORM: the Designer form; uic turns it into the "ui_genericwidget.h" the skeleton
#     includes, so the form's top-level object must be named "GenericWidget".
#   - QRC: resource files of the plug-in, as a rule one with the prefix "/<name>" holding
#     the help page "<name>.html" and the window icon.
#   - LANGS: languages of the translation files translations/<name>_<lang>.ts beside the
#     calling CMakeLists.txt; lrelease compiles them and the plug-in carries them as
#     ":/translations/<name>_<lang>.qm". TARN_GUI_LANGUAGES lists the ten languages of the
#     system. The target <name>_lupdate (never built by default) refreshes the .ts files
#     from the form and the skeleton.
#   - SOURCES, LIBS: further sources and libraries of a window that needs them.
#   Every symbol but the plug-in entry and Qt's plug-in metadata stays hidden: the window
#   plug-ins compile the same class names and must not bind each other's code.
set(TARN_GUI_LANGUAGES sv ru fi de en ms ko zh_CN zh_TW es_MX)
set(TARN_GUI_SKELETON_DIR ${CMAKE_CURRENT_LIST_DIR}/../plugins/gui/skeleton)
find_package(Qt5 5.15 REQUIRED COMPONENTS LinguistTools)

function(tarn_add_gui_plugin name)
    cmake_parse_arguments(G "" "FORM" "QRC;LANGS;SOURCES;LIBS" ${ARGN})
    if(NOT G_FORM)
        message(FATAL_ERROR "tarn_add_gui_plugin(${name}): FORM is required")
    endif()
    get_filename_component(form ${G_FORM} ABSOLUTE)
    set(target tarn${name})

    # The skeleton includes "ui_genericwidget.h": each plug-in gets its own in its own folder.
    set(formdir ${CMAKE_CURRENT_BINARY_DIR}/${target}_form)
    set(formheader ${formdir}/ui_genericwidget.h)
    add_custom_command(OUTPUT ${formheader}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${formdir}
        COMMAND Qt5::uic -o ${formheader} ${form}
        DEPENDS ${form} Qt5::uic
        COMMENT "uic ${name}: ${G_FORM}"
        VERBATIM)

    set(sources
        ${TARN_GUI_SKELETON_DIR}/genericgui.cpp ${TARN_GUI_SKELETON_DIR}/genericgui.h
        ${TARN_GUI_SKELETON_DIR}/genericwidget.cpp ${TARN_GUI_SKELETON_DIR}/genericwidget.h
        ${TARN_GUI_SKELETON_DIR}/guitrace_p.h
        ${formheader} ${G_QRC} ${G_SOURCES})

    if(G_LANGS)
        set(ts_files)
        foreach(lang ${G_LANGS})
            list(APPEND ts_files ${CMAKE_CURRENT_SOURCE_DIR}/translations/${name}_${lang}.ts)
        endforeach()
        set_source_files_properties(${ts_files} PROPERTIES OUTPUT_LOCATION ${CMAKE_CURRENT_BINARY_DIR}/translations)
        qt5_add_translation(qm_files ${ts_files})
        set(qrc ${CMAKE_CURRENT_BINARY_DIR}/${name}_translations.qrc)
        set(body "<RCC>\n  <qresource prefix=\"/translations\">\n")
        foreach(lang ${G_LANGS})
            string(APPEND body "    <file alias=\"${name}_${lang}.qm\">${CMAKE_CURRENT_BINARY_DIR}/translations/${name}_${lang}.qm</file>\n")
        endforeach()
        string(APPEND body "  </qresource>\n</RCC>\n")
        file(CONFIGURE OUTPUT ${qrc} CONTENT "${body}")
        qt5_add_resources(qm_rcc ${qrc} OPTIONS -name ${name}_translations)
        set_source_files_properties(${qm_rcc} PROPERTIES SKIP_AUTOGEN ON)
        # The resource list names files that only the translation step makes.
        add_custom_target(${name}_translations DEPENDS ${qm_files})
        list(APPEND sources ${qm_rcc})

        add_custom_target(${name}_lupdate
            COMMAND Qt5::lupdate -silent -locations none ${form} ${TARN_GUI_SKELETON_DIR} -ts ${ts_files}
            WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
            COMMENT "lupdate ${name}"
            VERBATIM)
    endif()

    add_library(${target} MODULE ${sources})
    if(G_LANGS)
        add_dependencies(${target} ${name}_translations)
    endif()
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        LIBRARY_OUTPUT_DIRECTORY ${TARN_PLUGIN_DIR}
        AUTOUIC OFF
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(${target} PRIVATE ${formdir} ${TARN_GUI_SKELETON_DIR})
    target_compile_definitions(${target} PRIVATE TARN_GUI_NAME="${name}")
    target_link_libraries(${target} PRIVATE tarncore tarnsbi Qt5::Widgets ${G_LIBS})
endfunction()
