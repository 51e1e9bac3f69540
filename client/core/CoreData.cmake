# The core's plain data layer: reading answers (JsonNode, the records), the error vocabulary,
# the address rules and the building of request paths. It needs Qt Core only, so the fuzz
# build (fuzz/) compiles exactly these sources with clang and libFuzzer.
add_library(vantorel_core_data STATIC
    ${CMAKE_CURRENT_LIST_DIR}/ApiError.cpp ${CMAKE_CURRENT_LIST_DIR}/ApiError.h
    ${CMAKE_CURRENT_LIST_DIR}/ApiPaths.cpp ${CMAKE_CURRENT_LIST_DIR}/ApiPaths.h
    ${CMAKE_CURRENT_LIST_DIR}/ErrorMessages.cpp ${CMAKE_CURRENT_LIST_DIR}/ErrorMessages.h
    ${CMAKE_CURRENT_LIST_DIR}/JsonNode.cpp ${CMAKE_CURRENT_LIST_DIR}/JsonNode.h
    ${CMAKE_CURRENT_LIST_DIR}/Records.h
    ${CMAKE_CURRENT_LIST_DIR}/ServerUrl.cpp ${CMAKE_CURRENT_LIST_DIR}/ServerUrl.h
    ${CMAKE_CURRENT_LIST_DIR}/records/CharacterRecords.cpp
    ${CMAKE_CURRENT_LIST_DIR}/records/CharacterRecords.h
    ${CMAKE_CURRENT_LIST_DIR}/records/ContentRecords.cpp
    ${CMAKE_CURRENT_LIST_DIR}/records/ContentRecords.h
    ${CMAKE_CURRENT_LIST_DIR}/records/KeyedNumbers.h
    ${CMAKE_CURRENT_LIST_DIR}/records/ProfileRecords.cpp
    ${CMAKE_CURRENT_LIST_DIR}/records/ProfileRecords.h
    ${CMAKE_CURRENT_LIST_DIR}/records/RewardRecords.cpp
    ${CMAKE_CURRENT_LIST_DIR}/records/RewardRecords.h
    ${CMAKE_CURRENT_LIST_DIR}/records/SocialRecords.cpp
    ${CMAKE_CURRENT_LIST_DIR}/records/SocialRecords.h
)
target_include_directories(vantorel_core_data PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vantorel_core_data PUBLIC Qt6::Core)
