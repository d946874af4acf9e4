<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko">
<context>
    <name>cdcontrol::CdControl</name>
    <message>
        <source>General CD Controller</source>
        <translation>범용 CD 제어기</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 at upper bending limit +++</source>
        <translation>+++ 액추에이터 존 #%1 굽힘 상한 도달 +++</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 at lower bending limit +++</source>
        <translation>+++ 액추에이터 존 #%1 굽힘 하한 도달 +++</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 within bending limit +++</source>
        <translation>+++ 액추에이터 존 #%1 굽힘 한계 이내 +++</translation>
    </message>
</context>
<context>
    <name>cdcontrol::CdControlInstance</name>
    <message>
        <source>CD control setup data: number of actuator zones</source>
        <translation>CD 제어 설정 데이터: 액추에이터 존 수</translation>
    </message>
    <message>
        <source>CD control setup data: number of databoxes from QCS</source>
        <translation>CD 제어 설정 데이터: QCS 데이터박스 수</translation>
    </message>
    <message>
        <source>CD control setup data: number of grade entries of grade table(s), default = 1</source>
        <translation>CD 제어 설정 데이터: 지종 테이블의 지종 항목 수, 기본값 = 1</translation>
    </message>
    <message>
        <source>CD control setup data: CD contol actuator type: 0 moisture steam box, 1 moisture water spray, 2 moisture electrical IR, 3 moisture gas heating, 4 weight slice lip head box, 5 weight dilution head box, 6 caliper induction heating, 7 caliper air blow box</source>
        <translation>CD 제어 설정 데이터: CD 제어 액추에이터 유형: 0 수분 스팀 박스, 1 수분 물 분무, 2 수분 전기 적외선, 3 수분 가스 가열, 4 평량 슬라이스 립 헤드박스, 5 평량 희석 헤드박스, 6 두께 유도 가열, 7 두께 에어 블로우 박스</translation>
    </message>
    <message>
        <source>CD control setup data: CD control control mode: 0 static CD control, 1 integrating CD control, 2 dynamic CD control</source>
        <translation>CD 제어 설정 데이터: CD 제어 모드: 0 정적 CD 제어, 1 적분 CD 제어, 2 동적 CD 제어</translation>
    </message>
    <message>
        <source>CD control actual data: actuator link heart beat of all its Ethernet / serial links, increments every actuator polling there is at least some valid communication on all appropriate actuator links</source>
        <translation>CD 제어 현재 데이터: 모든 이더넷 / 직렬 링크에 대한 액추에이터 링크 하트비트, 해당 액추에이터 링크 모두에 유효한 통신이 조금이라도 있는 액추에이터 폴링마다 증가</translation>
    </message>
    <message>
        <source>CD control actual data: actuator link status OK telling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD 제어 현재 데이터: 액추에이터 링크 상태 OK, 해당 스캐너 링크 모두에 유효한 통신이 조금이라도 있음을 나타냄</translation>
    </message>
    <message>
        <source>CD control actual data: scanner link heart beat of all its Ethernet / serial links, increments every actuator polling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD 제어 현재 데이터: 모든 이더넷 / 직렬 링크에 대한 스캐너 링크 하트비트, 해당 스캐너 링크 모두에 유효한 통신이 조금이라도 있는 액추에이터 폴링마다 증가</translation>
    </message>
    <message>
        <source>CD control actual data: scanner link status OK telling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD 제어 현재 데이터: 스캐너 링크 상태 OK, 해당 스캐너 링크 모두에 유효한 통신이 조금이라도 있음을 나타냄</translation>
    </message>
    <message>
        <source>CD control setup data: setup items required for this plugin</source>
        <translation>CD 제어 설정 데이터: 이 플러그인에 필요한 설정 항목</translation>
    </message>
    <message>
        <source>CD control actual data: machine speed of the paper / board machine at the reel [m/min,EU]</source>
        <translation>CD 제어 현재 데이터: 릴에서의 제지 / 판지 기계 속도 [m/min,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: reel number given by the PPS/MIS or alike</source>
        <translation>CD 제어 현재 데이터: PPS/MIS 등에서 받은 릴 번호</translation>
    </message>
    <message>
        <source>CD control actual data: reel turnup signal, active on rising edge 0-&gt;1</source>
        <translation>CD 제어 현재 데이터: 릴 교체 신호, 상승 에지 0-&gt;1에서 활성</translation>
    </message>
    <message>
        <source>CD control actual data: maximum number of scans of a reel to be accepted for the reel statistics</source>
        <translation>CD 제어 현재 데이터: 릴 통계에 반영할 릴당 최대 스캔 수</translation>
    </message>
    <message>
        <source>CD control actual data: minimum number of scans of a reel to be accepted for the reel statistics</source>
        <translation>CD 제어 현재 데이터: 릴 통계에 반영하기 위한 릴당 최소 스캔 수</translation>
    </message>
    <message>
        <source>CD control actual data: transport delay time of the paper / board machine due to transport through the machine [s]</source>
        <translation>CD 제어 현재 데이터: 기계 통과 이송에 따른 제지 / 판지 기계의 이송 지연 시간 [s]</translation>
    </message>
    <message>
        <source>CD control actual data: remaining delay time of the paper / board machine due to transport through the machine [s]</source>
        <translation>CD 제어 현재 데이터: 기계 통과 이송에 따른 제지 / 판지 기계의 남은 지연 시간 [s]</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile timeout flag for indicating sheet break condition</source>
        <translation>CD 제어 현재 데이터: 지절 상태를 나타내는 스캐너 프로파일 시간 초과 플래그</translation>
    </message>
    <message>
        <source>CD control actual data: pressure difference between low and high consistency headers</source>
        <translation>CD 제어 현재 데이터: 저농도 헤더와 고농도 헤더 사이의 압력 차</translation>
    </message>
    <message>
        <source>CD control actual data: measured dilution flow to low consistency header</source>
        <translation>CD 제어 현재 데이터: 저농도 헤더로 가는 희석수 측정 유량</translation>
    </message>
    <message>
        <source>CD control actual data: measured / calculated flow to high consistency header or total headbox flow</source>
        <translation>CD 제어 현재 데이터: 고농도 헤더로 가는 측정 / 계산 유량 또는 헤드박스 총유량</translation>
    </message>
    <message>
        <source>CD control actual data: flow ratio between low and high consistency headers</source>
        <translation>CD 제어 현재 데이터: 저농도 헤더와 고농도 헤더 사이의 유량비</translation>
    </message>
    <message>
        <source>CD control actual data: actuator system (beam..) has been retracted from web and thus not in operation anymore</source>
        <translation>CD 제어 현재 데이터: 액추에이터 시스템(빔..)이 웹에서 후퇴되어 더 이상 작동하지 않음</translation>
    </message>
    <message>
        <source>CD control actual data: actuator breaker tripped, this applies mainly to air blow boxes and infrared heaters</source>
        <translation>CD 제어 현재 데이터: 액추에이터 차단기 트립, 주로 에어 블로우 박스와 적외선 히터에 해당</translation>
    </message>
    <message>
        <source>CD control actual data: sum of all actuator responses across the web, all actuators moving by the same amount to the same direction</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 전체 액추에이터 응답의 합, 모든 액추에이터가 같은 방향으로 같은 양만큼 움직임</translation>
    </message>
    <message>
        <source>CD control actual data: difference of all actuator responses across the web, all actuators moving by the same amount to the opposite directions</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 전체 액추에이터 응답의 차, 모든 액추에이터가 반대 방향으로 같은 양만큼 움직임</translation>
    </message>
    <message>
        <source>CD control actual data: statistics information of the actuator response array</source>
        <translation>CD 제어 현재 데이터: 액추에이터 응답 배열의 통계 정보</translation>
    </message>
    <message>
        <source>CD control actual data: array holding the actuator response function</source>
        <translation>CD 제어 현재 데이터: 액추에이터 응답 함수를 담은 배열</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of the relative shrinkage profile across the web [%]</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 상대 수축 프로파일의 통계 정보 [%]</translation>
    </message>
    <message>
        <source>CD control actual data: relative shrinkage profile across the web [%]</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 상대 수축 프로파일 [%]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator setpoint array holding the real setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 모든 CD 액추에이터 존의 실제 설정 위치를 담은 액추에이터 설정값 배열의 통계 정보 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator setpoint array holding the real setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 모든 CD 액추에이터 존의 실제 설정 위치를 담은 액추에이터 설정값 배열 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator setpoint array holding the setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 모든 CD 액추에이터 존의 설정 위치를 담은 액추에이터 설정값 배열의 통계 정보 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator setpoint array holding the setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 모든 CD 액추에이터 존의 설정 위치를 담은 액추에이터 설정값 배열 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator feedback array holding the real feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 모든 CD 액추에이터 존의 실제 피드백 위치를 담은 액추에이터 피드백 배열의 통계 정보 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback array holding the real feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 모든 CD 액추에이터 존의 실제 피드백 위치를 담은 액추에이터 피드백 배열 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator feedback array holding the feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 모든 CD 액추에이터 존의 피드백 위치를 담은 액추에이터 피드백 배열의 통계 정보 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback array holding the feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 모든 CD 액추에이터 존의 피드백 위치를 담은 액추에이터 피드백 배열 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback history holding the history of feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 모든 CD 액추에이터 존의 피드백 위치 이력을 담은 액추에이터 피드백 이력 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator array holding the calculated slice lip geometry based on the positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 모든 CD 액추에이터 존의 위치로 계산한 슬라이스 립 형상을 담은 액추에이터 배열 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator array holding the calculated slice lip bending based on the positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 모든 CD 액추에이터 존의 위치로 계산한 슬라이스 립 굽힘을 담은 액추에이터 배열 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: values for actuator zone in local mode array, true = local, false = any other mode</source>
        <translation>CD 제어 현재 데이터: 로컬 모드 액추에이터 존 배열의 값, true = 로컬, false = 그 밖의 모드</translation>
    </message>
    <message>
        <source>CD control actual data: values of actuator zone status array, bit0 = zone disabled, bit1 = zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit</source>
        <translation>CD 제어 현재 데이터: 액추에이터 존 상태 배열의 값, bit0 = 존 사용 안 함, bit1 = 존 고장, bit2 = 위치 결정 오류, bit3 = 예비 오류, bit4/5 = 액추에이터 상한/하한, bit6/7 = 제어 상한/하한, bit8/9 = 굽힘 상한/하한</translation>
    </message>
    <message>
        <source>CD control actual data: values of real actuator zone status array, 0 = zone OK, bit1 = zone FAILED, bit2 = zone POSERROR</source>
        <translation>CD 제어 현재 데이터: 실제 액추에이터 존 상태 배열의 값, 0 = 존 OK, bit1 = 존 FAILED, bit2 = 존 POSERROR</translation>
    </message>
    <message>
        <source>CD control actual data: history of actuator zone status array, bit0 = zone disabled, bit1 = zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit</source>
        <translation>CD 제어 현재 데이터: 액추에이터 존 상태 배열의 이력, bit0 = 존 사용 안 함, bit1 = 존 고장, bit2 = 위치 결정 오류, bit3 = 예비 오류, bit4/5 = 액추에이터 상한/하한, bit6/7 = 제어 상한/하한, bit8/9 = 굽힘 상한/하한</translation>
    </message>
    <message>
        <source>CD control actual data: history of actuator zone mode array, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD 제어 현재 데이터: 액추에이터 존 모드 배열의 이력, 0 = 자동, 1 = 원격, 2 = 수동, 3 = 로컬</translation>
    </message>
    <message>
        <source>CD control setup data: texts to describe each of the stored actuator setpoint arrays, will be displayed to describe the selected stored actuator setpoint array</source>
        <translation>CD 제어 설정 데이터: 저장된 각 액추에이터 설정값 배열을 설명하는 텍스트, 선택한 저장 액추에이터 설정값 배열의 설명으로 표시됨</translation>
    </message>
    <message>
        <source>CD control setup data: index into mapped target profile array, for addressing one out of many target profiles</source>
        <translation>CD 제어 설정 데이터: 매핑된 목표 프로파일 배열의 인덱스, 여러 목표 프로파일 중 하나를 지정하는 데 사용</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of stored actuator setpoint array holding the stored actuator setpoints used for backup / recovery</source>
        <translation>CD 제어 현재 데이터: 백업 / 복구에 쓰이는 저장된 액추에이터 설정값을 담은 저장 설정값 배열의 통계 정보</translation>
    </message>
    <message>
        <source>CD control actual data: stored actuator setpoint array holding the stored actuator setpoints used for backup / recovery</source>
        <translation>CD 제어 현재 데이터: 백업 / 복구에 쓰이는 저장된 액추에이터 설정값을 담은 저장 설정값 배열</translation>
    </message>
    <message>
        <source>CD control actual data: load setpoints from selected stored actuator setpoint array</source>
        <translation>CD 제어 현재 데이터: 선택한 저장 액추에이터 설정값 배열에서 설정값 불러오기</translation>
    </message>
    <message>
        <source>CD control actual data: save setpoints to selected stored actuator setpoint array</source>
        <translation>CD 제어 현재 데이터: 선택한 저장 액추에이터 설정값 배열에 설정값 저장</translation>
    </message>
    <message>
        <source>CD control actual data: scanner position telling where the scanner is actually scanning</source>
        <translation>CD 제어 현재 데이터: 스캐너가 현재 스캔하고 있는 위치</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile raw array holding the raw scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 해당 센서의 스캐너 원시 측정값을 담은 스캐너 프로파일 원시 배열</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile raw flags holding the information about validity of individual databoxes of the appropriate sensor across the web, 0 = valid</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 해당 센서의 개별 데이터박스 유효성 정보를 담은 스캐너 프로파일 원시 플래그, 0 = 유효</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile validity information telling the scanner (raw) profile data is valid and usable</source>
        <translation>CD 제어 현재 데이터: 스캐너 (원시) 프로파일 데이터가 유효하고 사용 가능함을 나타내는 스캐너 프로파일 유효성 정보</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 raw array holding the raw scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 해당 센서의 스캐너 원시 측정값을 담은 스캐너 프로파일 #2 원시 배열</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 raw flags holding the information about validity of individual databoxes of the appropriate sensor across the web, 0 = valid</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 해당 센서의 개별 데이터박스 유효성 정보를 담은 스캐너 프로파일 #2 원시 플래그, 0 = 유효</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 validity information telling the scanner (raw) profile data is valid and usable</source>
        <translation>CD 제어 현재 데이터: 스캐너 (원시) 프로파일 데이터가 유효하고 사용 가능함을 나타내는 스캐너 프로파일 #2 유효성 정보</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of scanner profile array holding the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 해당 센서의 스캐너 측정값을 담은 스캐너 프로파일 배열의 통계 정보</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile array holding the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 해당 센서의 스캐너 측정값을 담은 스캐너 프로파일 배열</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile history holding the history of scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 해당 센서의 스캐너 측정값 이력을 담은 스캐너 프로파일 이력</translation>
    </message>
    <message>
        <source>CD control actual data: adjusted scanner profile array holding the scanner measurement values minus the target profile of the appropriate sensor across the web</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 해당 센서의 스캐너 측정값에서 목표 프로파일을 뺀 값을 담은 보정 스캐너 프로파일 배열</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile 2D statistics of the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 해당 센서의 스캐너 측정값에 대한 스캐너 프로파일 2D 통계</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile 2D statistics history of the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 해당 센서의 스캐너 측정값에 대한 스캐너 프로파일 2D 통계 이력</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of filtered profile array holding the filtered values of the appropriate sensor across the web</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 해당 센서의 필터링된 값을 담은 필터링 프로파일 배열의 통계 정보</translation>
    </message>
    <message>
        <source>CD control actual data: filtered profile array holding the filtered values of the appropriate sensor across the web</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 해당 센서의 필터링된 값을 담은 필터링 프로파일 배열</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped profile array holding the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 해당 센서의 매핑된 (및 필터링된..) 값을 담은 매핑 프로파일 배열의 통계 정보</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile array holding the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 해당 센서의 매핑된 (및 필터링된..) 값을 담은 매핑 프로파일 배열</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile history holding the history of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 해당 센서의 매핑된 (및 필터링된..) 값의 이력을 담은 매핑 프로파일 이력</translation>
    </message>
    <message>
        <source>CD control actual data: adjusted mapped profile array holding the mapped (and filtered..) values minus the target profile of the appropriate sensor across the web</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 해당 센서의 매핑된 (및 필터링된..) 값에서 목표 프로파일을 뺀 값을 담은 보정 매핑 프로파일 배열</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile 2D statistics of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 해당 센서의 매핑된 (및 필터링된..) 값에 대한 매핑 프로파일 2D 통계</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile 2D statistics history of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 해당 센서의 매핑된 (및 필터링된..) 값에 대한 매핑 프로파일 2D 통계 이력</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped error profile array holding the mapped (and filtered..) values of the error profile used for CD controls</source>
        <translation>CD 제어 현재 데이터: CD 제어에 쓰이는 오차 프로파일의 매핑된 (및 필터링된..) 값을 담은 매핑 오차 프로파일 배열의 통계 정보</translation>
    </message>
    <message>
        <source>CD control actual data: mapped error profile array holding the mapped (and filtered..) values of the error profile used for CD controls</source>
        <translation>CD 제어 현재 데이터: CD 제어에 쓰이는 오차 프로파일의 매핑된 (및 필터링된..) 값을 담은 매핑 오차 프로파일 배열</translation>
    </message>
    <message>
        <source>CD control setup data: texts to describe each of the mapped target profiles, will be displayed to describe the selected target profile</source>
        <translation>CD 제어 설정 데이터: 매핑된 각 목표 프로파일을 설명하는 텍스트, 선택한 목표 프로파일의 설명으로 표시됨</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped target profile array holding the mapped target profile used for CD controls</source>
        <translation>CD 제어 현재 데이터: CD 제어에 쓰이는 매핑 목표 프로파일을 담은 매핑 목표 프로파일 배열의 통계 정보</translation>
    </message>
    <message>
        <source>CD control actual data: mapped target profile array holding the mapped target profile used for CD controls</source>
        <translation>CD 제어 현재 데이터: CD 제어에 쓰이는 매핑 목표 프로파일을 담은 배열</translation>
    </message>
    <message>
        <source>CD control actual data: clear mapped target profile array, e.g. reset all its actual data to 0</source>
        <translation>CD 제어 현재 데이터: 매핑 목표 프로파일 배열 지우기, 즉 현재 데이터를 모두 0으로 초기화</translation>
    </message>
    <message>
        <source>CD control actual data: sample mapped target profile array, e.g. take a snapshot of the actual mapped profile and take it for the new target</source>
        <translation>CD 제어 현재 데이터: 매핑 목표 프로파일 배열 샘플링, 즉 현재 매핑 프로파일의 스냅숏을 찍어 새 목표로 사용</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control target profile array holding the target profile used for CD controls</source>
        <translation>CD 제어 현재 데이터: CD 제어에 쓰이는 목표 프로파일을 담은 CD 제어 목표 프로파일 배열의 통계 정보</translation>
    </message>
    <message>
        <source>CD control actual data: CD control target profile array holding the target profile used for CD controls</source>
        <translation>CD 제어 현재 데이터: CD 제어에 쓰이는 목표 프로파일을 담은 CD 제어 목표 프로파일 배열</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control error profile array holding the actual error profile before the current control action</source>
        <translation>CD 제어 현재 데이터: 현재 제어 동작 이전의 실제 오차 프로파일을 담은 CD 제어 오차 프로파일 배열의 통계 정보</translation>
    </message>
    <message>
        <source>CD control actual data: CD control error profile array holding the actual error profile before the current control action</source>
        <translation>CD 제어 현재 데이터: 현재 제어 동작 이전의 실제 오차 프로파일을 담은 CD 제어 오차 프로파일 배열</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control position delta array holding the actuator position changes due to the current control action</source>
        <translation>CD 제어 현재 데이터: 현재 제어 동작에 따른 액추에이터 위치 변화를 담은 CD 제어 위치 변화량 배열의 통계 정보</translation>
    </message>
    <message>
        <source>CD control actual data: CD control position delta array holding the actuator position changes due to the current control action</source>
        <translation>CD 제어 현재 데이터: 현재 제어 동작에 따른 액추에이터 위치 변화를 담은 CD 제어 위치 변화량 배열</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control remaining error array holding the error profile which is expected to remain after the current control action</source>
        <translation>CD 제어 현재 데이터: 현재 제어 동작 후 남을 것으로 예상되는 오차 프로파일을 담은 CD 제어 잔여 오차 배열의 통계 정보</translation>
    </message>
    <message>
        <source>CD control actual data: CD control remaining error array holding the error profile which is expected to remain after the current control action</source>
        <translation>CD 제어 현재 데이터: 현재 제어 동작 후 남을 것으로 예상되는 오차 프로파일을 담은 CD 제어 잔여 오차 배열</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control model delta array holding the expected sensor changes due to the current control action</source>
        <translation>CD 제어 현재 데이터: 현재 제어 동작에 따른 예상 센서 변화를 담은 CD 제어 모델 변화량 배열의 통계 정보</translation>
    </message>
    <message>
        <source>CD control actual data: CD control model delta array holding the expected sensor changes due to the current control action</source>
        <translation>CD 제어 현재 데이터: 현재 제어 동작에 따른 예상 센서 변화를 담은 CD 제어 모델 변화량 배열</translation>
    </message>
    <message>
        <source>CD control actual data: CD control model delta filtered array holding the expected filtered sensor changes due to the current control action</source>
        <translation>CD 제어 현재 데이터: 현재 제어 동작에 따른 필터링된 예상 센서 변화를 담은 CD 제어 모델 변화량 필터링 배열</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control sensor delta array holding the actual sensor changes due to the current control action</source>
        <translation>CD 제어 현재 데이터: 현재 제어 동작에 따른 실제 센서 변화를 담은 CD 제어 센서 변화량 배열의 통계 정보</translation>
    </message>
    <message>
        <source>CD control actual data: CD control sensor delta array holding the actual sensor changes due to the current control action</source>
        <translation>CD 제어 현재 데이터: 현재 제어 동작에 따른 실제 센서 변화를 담은 CD 제어 센서 변화량 배열</translation>
    </message>
    <message>
        <source>CD control actual data: CD control sensor delta filtered array holding the actual filtered sensor changes due to the current control action</source>
        <translation>CD 제어 현재 데이터: 현재 제어 동작에 따른 필터링된 실제 센서 변화를 담은 CD 제어 센서 변화량 필터링 배열</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation weight array holding the actual weighting profile of the filtered model and sensor delta arrays</source>
        <translation>CD 제어 현재 데이터: 필터링된 모델 및 센서 변화량 배열의 현재 가중 프로파일을 담은 CD 제어 상관 가중치 배열</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient array holding the correlation coefficients for sensor and model data cross correlation</source>
        <translation>CD 제어 현재 데이터: 센서 데이터와 모델 데이터의 교차 상관 계수를 담은 CD 제어 상관 계수 배열</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation clear all correlation coefficient calculation trends</source>
        <translation>CD 제어 현재 데이터: CD 제어 상관: 상관 계수 계산 트렌드 모두 지우기</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation calculation time stamp holding the trend axis for the correlation coefficient being identified</source>
        <translation>CD 제어 현재 데이터: 식별 중인 상관 계수의 트렌드 축을 담은 CD 제어 상관 계산 타임스탬프</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the correlation coefficient being identified</source>
        <translation>CD 제어 현재 데이터: 식별 중인 상관 계수의 트렌드를 담은 CD 제어 상관 계수 계산 결과</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the lower raw databox being identified</source>
        <translation>CD 제어 현재 데이터: 식별 중인 하측 원시 데이터박스의 트렌드를 담은 CD 제어 상관 계수 계산 결과</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the lower filtered databox being identified</source>
        <translation>CD 제어 현재 데이터: 식별 중인 하측 필터링 데이터박스의 트렌드를 담은 CD 제어 상관 계수 계산 결과</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the upper raw databox being identified</source>
        <translation>CD 제어 현재 데이터: 식별 중인 상측 원시 데이터박스의 트렌드를 담은 CD 제어 상관 계수 계산 결과</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the upper filtered databox being identified</source>
        <translation>CD 제어 현재 데이터: 식별 중인 상측 필터링 데이터박스의 트렌드를 담은 CD 제어 상관 계수 계산 결과</translation>
    </message>
    <message>
        <source>CD control actual data: value of the CD control counter, normally counting down and then relaoding to the advised filter depth</source>
        <translation>CD 제어 현재 데이터: CD 제어 카운터 값, 보통 감소하다가 권장 필터 깊이로 다시 로드됨</translation>
    </message>
    <message>
        <source>CD control actual data: value of the CD control adaptive gain telling how much actuators position change will be caused by a sensor value change</source>
        <translation>CD 제어 현재 데이터: 센서 값 변화가 액추에이터 위치를 얼마나 바꾸는지 나타내는 CD 제어 적응 이득 값</translation>
    </message>
    <message>
        <source>CD control actual data: Impact feedbacks holding the position feedbacks of all CD actuator zones across the web [%,EU]</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 모든 CD 액추에이터 존의 위치 피드백을 담은 Impact 피드백 [%,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: Impact setpoints holding the position setpoints of all CD actuator zones across the web [%,EU]</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 모든 CD 액추에이터 존의 위치 설정값을 담은 Impact 설정값 [%,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone modes of all CD actuator zones across the web, 0 = false = AUTO, 1 = true = MANUAL</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 모든 CD 액추에이터 존의 Impact 존 모드, 0 = false = AUTO, 1 = true = MANUAL</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone status of all CD actuator zones across the web, 0 = false = OK, 1 = true = FAILED</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 모든 CD 액추에이터 존의 Impact 존 상태, 0 = false = OK, 1 = true = FAILED</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone open circuit of all CD actuator zones across the web, 0 = false = OK, 1 = true = OPEN CIRCUIT</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 모든 CD 액추에이터 존의 Impact 존 단선, 0 = false = OK, 1 = true = OPEN CIRCUIT</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone short circuit of all CD actuator zones across the web, 0 = false = OK, 1 = true = SHORT CIRCUIT</source>
        <translation>CD 제어 현재 데이터: 웹 폭 방향 모든 CD 액추에이터 존의 Impact 존 단락, 0 = false = OK, 1 = true = SHORT CIRCUIT</translation>
    </message>
    <message>
        <source>CD control setup data: verbose level for debug messages: 0 quiet, 1 normal, 2 extensive</source>
        <translation>CD 제어 설정 데이터: 디버그 메시지 상세 수준: 0 없음, 1 보통, 2 상세</translation>
    </message>
    <message>
        <source>CD control setup data: name of this Tarn product</source>
        <translation>CD 제어 설정 데이터: 이 Tarn 제품의 이름</translation>
    </message>
    <message>
        <source>CD control setup data: name of this customer specific installation</source>
        <translation>CD 제어 설정 데이터: 이 고객별 설치의 이름</translation>
    </message>
    <message>
        <source>CD control setup data: length of web from actuator to scanner [m,EU]</source>
        <translation>CD 제어 설정 데이터: 액추에이터에서 스캐너까지의 웹 길이 [m,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: flow ratio calculation mode, 0 = pressure diff., 1 = flow ratio LC / HC, 2 = flow ratio LC / HEADBOX, 3 = flow ratio %</source>
        <translation>CD 제어 설정 데이터: 유량비 계산 모드, 0 = 압력 차, 1 = 유량비 LC / HC, 2 = 유량비 LC / HEADBOX, 3 = 유량비 %</translation>
    </message>
    <message>
        <source>CD control setup data: flow ratio reference automatically holding the flow ratio when relative gain got set</source>
        <translation>CD 제어 설정 데이터: 상대 이득을 설정할 때의 유량비를 자동으로 유지하는 유량비 기준값</translation>
    </message>
    <message>
        <source>CD control setup data: low side zone used for a bump test</source>
        <translation>CD 제어 설정 데이터: 범프 테스트에 쓰는 하측 존</translation>
    </message>
    <message>
        <source>CD control setup data: high side zone used for a bump test</source>
        <translation>CD 제어 설정 데이터: 범프 테스트에 쓰는 상측 존</translation>
    </message>
    <message>
        <source>CD control setup data: low side response databox of a bump test</source>
        <translation>CD 제어 설정 데이터: 범프 테스트의 하측 응답 데이터박스</translation>
    </message>
    <message>
        <source>CD control setup data: high side response databox of a bump test</source>
        <translation>CD 제어 설정 데이터: 범프 테스트의 상측 응답 데이터박스</translation>
    </message>
    <message>
        <source>CD control setup data: actuator relative gain = actuator zone change related to profile change, both given in appropriate engineering units</source>
        <translation>CD 제어 설정 데이터: 액추에이터 상대 이득 = 프로파일 변화에 대한 액추에이터 존 변화, 둘 다 해당 공학 단위로 표시</translation>
    </message>
    <message>
        <source>CD control setup data: actuator gain reference automatically holding the profile average when relative gain got set</source>
        <translation>CD 제어 설정 데이터: 상대 이득을 설정할 때의 프로파일 평균을 자동으로 유지하는 액추에이터 이득 기준값</translation>
    </message>
    <message>
        <source>CD control setup data: relative width of actuator zone response, e.g. if the width of one actuator zone is 4&quot;, and the total width of the response on the web is 12&quot;, then the response width will be 3.0</source>
        <translation>CD 제어 설정 데이터: 액추에이터 존 응답의 상대 폭, 예: 액추에이터 존 하나의 폭이 4&quot;이고 웹에서 응답의 전체 폭이 12&quot;이면 응답 폭은 3.0</translation>
    </message>
    <message>
        <source>CD control setup data: mode for actuator zone response curve generation, mode = 0 uses a cosine function, mode = 1 uses a specially tailored polynome function</source>
        <translation>CD 제어 설정 데이터: 액추에이터 존 응답 곡선 생성 모드, mode = 0은 코사인 함수, mode = 1은 특별히 맞춘 다항식 함수 사용</translation>
    </message>
    <message>
        <source>CD control setup data: physical width of an actuator zone [mm,EU]</source>
        <translation>CD 제어 설정 데이터: 액추에이터 존의 물리적 폭 [mm,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: physical width of a single databox [mm,EU]</source>
        <translation>CD 제어 설정 데이터: 데이터박스 하나의 물리적 폭 [mm,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: width of an edge actuator zone relative to a normal actuator zone [%]</source>
        <translation>CD 제어 설정 데이터: 일반 액추에이터 존 대비 가장자리 액추에이터 존의 폭 [%]</translation>
    </message>
    <message>
        <source>CD control setup data: number of edge actuator zones per side with different width</source>
        <translation>CD 제어 설정 데이터: 폭이 다른 가장자리 액추에이터 존의 한쪽당 개수</translation>
    </message>
    <message>
        <source>CD control setup data: order of polynome for smoothing the shrinkage</source>
        <translation>CD 제어 설정 데이터: 수축 평활화용 다항식 차수</translation>
    </message>
    <message>
        <source>CD control setup data: relative shrinkage at the edges of the web</source>
        <translation>CD 제어 설정 데이터: 웹 가장자리의 상대 수축</translation>
    </message>
    <message>
        <source>CD control setup data: number of grade models of model prameter tables, default = 1</source>
        <translation>CD 제어 설정 데이터: 모델 매개변수 테이블의 지종 모델 수, 기본값 = 1</translation>
    </message>
    <message>
        <source>CD control setup data: grade code table keeping the grade codes of all possible grades</source>
        <translation>CD 제어 설정 데이터: 가능한 모든 지종의 지종 코드를 담은 지종 코드 테이블</translation>
    </message>
    <message>
        <source>CD control setup data: grade enable models table telling which of the models are enabled</source>
        <translation>CD 제어 설정 데이터: 어떤 모델이 사용되는지 나타내는 지종 모델 사용 테이블</translation>
    </message>
    <message>
        <source>CD control setup data: grade general (index) table holding the indices to the general models for all possible grades</source>
        <translation>CD 제어 설정 데이터: 가능한 모든 지종의 일반 모델 인덱스를 담은 지종 일반 (인덱스) 테이블</translation>
    </message>
    <message>
        <source>CD control setup data: grade response (index) table holding the indices to the response models for all possible grades</source>
        <translation>CD 제어 설정 데이터: 가능한 모든 지종의 응답 모델 인덱스를 담은 지종 응답 (인덱스) 테이블</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping (index) table holding the indices to the mapping models for all possible grades</source>
        <translation>CD 제어 설정 데이터: 가능한 모든 지종의 매핑 모델 인덱스를 담은 지종 매핑 (인덱스) 테이블</translation>
    </message>
    <message>
        <source>CD control setup data: grade general model table holding the parameters of all general models</source>
        <translation>CD 제어 설정 데이터: 모든 일반 모델의 매개변수를 담은 지종 일반 모델 테이블</translation>
    </message>
    <message>
        <source>CD control setup data: grade response model table holding the parameters of all response models</source>
        <translation>CD 제어 설정 데이터: 모든 응답 모델의 매개변수를 담은 지종 응답 모델 테이블</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping model table holding the parameters of all mapping models</source>
        <translation>CD 제어 설정 데이터: 모든 매핑 모델의 매개변수를 담은 지종 매핑 모델 테이블</translation>
    </message>
    <message>
        <source>CD control setup data: grade general index holding the current index to the general model table</source>
        <translation>CD 제어 설정 데이터: 일반 모델 테이블의 현재 인덱스를 담은 지종 일반 인덱스</translation>
    </message>
    <message>
        <source>CD control setup data: grade response index holding the current index to the response model table</source>
        <translation>CD 제어 설정 데이터: 응답 모델 테이블의 현재 인덱스를 담은 지종 응답 인덱스</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping index holding the current index to the mapping model table</source>
        <translation>CD 제어 설정 데이터: 매핑 모델 테이블의 현재 인덱스를 담은 지종 매핑 인덱스</translation>
    </message>
    <message>
        <source>CD control setup data: grade current index into grade table(s), default = 0</source>
        <translation>CD 제어 설정 데이터: 지종 테이블의 현재 지종 인덱스, 기본값 = 0</translation>
    </message>
    <message>
        <source>CD control setup data: grade current code to automatically select an index of the grade table(s)</source>
        <translation>CD 제어 설정 데이터: 지종 테이블의 인덱스를 자동 선택하는 현재 지종 코드</translation>
    </message>
    <message>
        <source>CD control setup data: scanner profile timeout for sheet break detection, 0 disables [s]</source>
        <translation>CD 제어 설정 데이터: 지절 감지용 스캐너 프로파일 시간 초과, 0이면 사용 안 함 [s]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum scanner profile average and individual profile values [EU]</source>
        <translation>CD 제어 설정 데이터: 스캐너 프로파일 평균 및 개별 프로파일 값의 최대값 [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum scanner profile average and individual profile values [EU]</source>
        <translation>CD 제어 설정 데이터: 스캐너 프로파일 평균 및 개별 프로파일 값의 최소값 [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum acceptable relative 2-sigma value for scanner profile [%]</source>
        <translation>CD 제어 설정 데이터: 스캐너 프로파일의 허용 최대 상대 2-시그마 값 [%]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum acceptable width of scanner profile in percent of total [%]</source>
        <translation>CD 제어 설정 데이터: 전체 대비 백분율로 나타낸 스캐너 프로파일의 허용 최소 폭 [%]</translation>
    </message>
    <message>
        <source>CD control setup data: edge limit for automatic detection of scanner edges out of the raw data</source>
        <translation>CD 제어 설정 데이터: 원시 데이터에서 스캐너 가장자리를 자동 감지하기 위한 가장자리 한계</translation>
    </message>
    <message>
        <source>CD control setup data: reverse orientation of scanner profile</source>
        <translation>CD 제어 설정 데이터: 스캐너 프로파일 방향 반전</translation>
    </message>
    <message>
        <source>CD control setup data: mixing with continuous weighting of scanner profile #1 and #2, 0 means all #1, 1 means all #2</source>
        <translation>CD 제어 설정 데이터: 스캐너 프로파일 #1과 #2의 연속 가중 혼합, 0은 모두 #1, 1은 모두 #2</translation>
    </message>
    <message>
        <source>CD control setup data: profile average value for scanner simulation [EU]</source>
        <translation>CD 제어 설정 데이터: 스캐너 시뮬레이션용 프로파일 평균값 [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: number of edge databoxes forced to zero for scanner simulation profile</source>
        <translation>CD 제어 설정 데이터: 스캐너 시뮬레이션 프로파일에서 0으로 고정하는 가장자리 데이터박스 수</translation>
    </message>
    <message>
        <source>CD control setup data: random noise value for scanner simulation [EU]</source>
        <translation>CD 제어 설정 데이터: 스캐너 시뮬레이션용 랜덤 노이즈 값 [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: random walk value for scanner simulation [EU]</source>
        <translation>CD 제어 설정 데이터: 스캐너 시뮬레이션용 랜덤 워크 값 [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: random bump value for scanner simulation [EU]</source>
        <translation>CD 제어 설정 데이터: 스캐너 시뮬레이션용 랜덤 범프 값 [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: lower side response databox offset for the simulation model</source>
        <translation>CD 제어 설정 데이터: 시뮬레이션 모델용 하측 응답 데이터박스 오프셋</translation>
    </message>
    <message>
        <source>CD control setup data: upper side response databox offset for the simulation model</source>
        <translation>CD 제어 설정 데이터: 시뮬레이션 모델용 상측 응답 데이터박스 오프셋</translation>
    </message>
    <message>
        <source>CD control setup data: scanner simulation cycle time for test of cdcontrol [sec + fraction], 0 disables simulation</source>
        <translation>CD 제어 설정 데이터: cdcontrol 테스트용 스캐너 시뮬레이션 주기 [초 + 소수], 0이면 시뮬레이션 사용 안 함</translation>
    </message>
    <message>
        <source>CD control setup data: initialization of CD control simulation scanner profiles and actuator positions</source>
        <translation>CD 제어 설정 데이터: CD 제어 시뮬레이션의 스캐너 프로파일과 액추에이터 위치 초기화</translation>
    </message>
    <message>
        <source>CD control setup data: mapping of the actuator zones to the QCS databoxes</source>
        <translation>CD 제어 설정 데이터: 액추에이터 존과 QCS 데이터박스의 매핑</translation>
    </message>
    <message>
        <source>CD control setup data: calculation of the CD control mapping, triggered by changing the value from 0 to 1, typically accomplished by pressing a push button</source>
        <translation>CD 제어 설정 데이터: CD 제어 매핑 계산, 값을 0에서 1로 바꾸면 시작되며 보통 버튼을 눌러 수행</translation>
    </message>
    <message>
        <source>CD control setup data: maximum actuator position [%,EU]</source>
        <translation>CD 제어 설정 데이터: 액추에이터 최대 위치 [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum actuator position [%,EU]</source>
        <translation>CD 제어 설정 데이터: 액추에이터 최소 위치 [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position for all actuators if CD control is active [%,EU]</source>
        <translation>CD 제어 설정 데이터: CD 제어가 활성일 때 모든 액추에이터의 최대 위치 [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum position for all actuators if CD control is active [%,EU]</source>
        <translation>CD 제어 설정 데이터: CD 제어가 활성일 때 모든 액추에이터의 최소 위치 [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: average position for all actuators if CD control is active [%,EU]</source>
        <translation>CD 제어 설정 데이터: CD 제어가 활성일 때 모든 액추에이터의 평균 위치 [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: deadband for actuator positioning [%,EU]</source>
        <translation>CD 제어 설정 데이터: 액추에이터 위치 결정 데드밴드 [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position difference between adjacent actuator zones [%,EU], 0 disables this feature (default)</source>
        <translation>CD 제어 설정 데이터: 인접 액추에이터 존 사이의 최대 위치 차 [%,EU], 0이면 이 기능 사용 안 함 (기본값)</translation>
    </message>
    <message>
        <source>CD control setup data: maximum bending of slice lip at any actuator zone [%,EU], 0 disables this feature (default)</source>
        <translation>CD 제어 설정 데이터: 모든 액추에이터 존에서 슬라이스 립의 최대 굽힘 [%,EU], 0이면 이 기능 사용 안 함 (기본값)</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position stepping of any actuator zone [%,EU], 0 disables this feature (default)</source>
        <translation>CD 제어 설정 데이터: 모든 액추에이터 존의 최대 위치 변경 폭 [%,EU], 0이면 이 기능 사용 안 함 (기본값)</translation>
    </message>
    <message>
        <source>CD control setup data: operation mode of offsheet actuator zones, 0 = move to minimum position, 1 = no positioning movement, 2 = exactly to last neighbor, 3 = parallel to last neighbor</source>
        <translation>CD 제어 설정 데이터: 웹 밖 액추에이터 존의 운전 모드, 0 = 최소 위치로 이동, 1 = 위치 이동 없음, 2 = 마지막 이웃과 정확히 같게, 3 = 마지막 이웃과 평행하게</translation>
    </message>
    <message>
        <source>CD control setup data: acceleration mode of the actuator for slow thermal systems, 0 (false) disables, 1 (true) enables</source>
        <translation>CD 제어 설정 데이터: 느린 열 시스템용 액추에이터 가속 모드, 0 (false) 사용 안 함, 1 (true) 사용</translation>
    </message>
    <message>
        <source>CD control setup data: flag for no real feedbacks available from actuator system, 0 (false) real feedbacks, 1 (true) no real feedbacks</source>
        <translation>CD 제어 설정 데이터: 액추에이터 시스템에서 실제 피드백을 받을 수 없음을 나타내는 플래그, 0 (false) 실제 피드백, 1 (true) 실제 피드백 없음</translation>
    </message>
    <message>
        <source>CD control setup data: flag for no real status available from actuator system, 0 (false) real status, 1 (true) no real status</source>
        <translation>CD 제어 설정 데이터: 액추에이터 시스템에서 실제 상태를 받을 수 없음을 나타내는 플래그, 0 (false) 실제 상태, 1 (true) 실제 상태 없음</translation>
    </message>
    <message>
        <source>CD control setup data: flag for waiting for all actuator zones to be positioned before allowing CD controls to continue, 0 disable, 1 enable</source>
        <translation>CD 제어 설정 데이터: CD 제어를 계속하기 전에 모든 액추에이터 존의 위치 결정을 기다릴지 나타내는 플래그, 0 사용 안 함, 1 사용</translation>
    </message>
    <message>
        <source>CD control setup data: time constant of actuators [sec], below 100 sec. it&apos;ll be modelled as linear movement and interpreted as units / sec., above with PT1 behavior with this time constant</source>
        <translation>CD 제어 설정 데이터: 액추에이터 시간 상수 [초], 100초 미만이면 선형 이동으로 모델링되어 단위 / 초로 해석되고, 그 이상이면 이 시간 상수의 PT1 특성으로 모델링됨</translation>
    </message>
    <message>
        <source>CD control setup data: cycle time of the underlying actuator system hardware [sec], 0 disabled the calculation / simulation of the actuators</source>
        <translation>CD 제어 설정 데이터: 하위 액추에이터 시스템 하드웨어의 주기 [초], 0이면 액추에이터 계산 / 시뮬레이션 사용 안 함</translation>
    </message>
    <message>
        <source>CD control setup data: number of steps for the full range of an actuator, e.g. 101 at an resolution of 1% (0 disables)</source>
        <translation>CD 제어 설정 데이터: 액추에이터 전체 범위의 스텝 수, 예: 분해능 1%이면 101 (0이면 사용 안 함)</translation>
    </message>
    <message>
        <source>CD control setup data: value for actuator global mode, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD 제어 설정 데이터: 액추에이터 전체 모드 값, 0 = 자동, 1 = 원격, 2 = 수동, 3 = 로컬</translation>
    </message>
    <message>
        <source>CD control setup data: values for actuator zone mode array, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD 제어 설정 데이터: 액추에이터 존 모드 배열의 값, 0 = 자동, 1 = 원격, 2 = 수동, 3 = 로컬</translation>
    </message>
    <message>
        <source>CD control setup data: scanner profile mode for CD control, 0 = plain profiles mode, 1 = moisture profile mode</source>
        <translation>CD 제어 설정 데이터: CD 제어용 스캐너 프로파일 모드, 0 = 일반 프로파일 모드, 1 = 수분 프로파일 모드</translation>
    </message>
    <message>
        <source>CD control setup data: position optimization mode for CD control, 0 = none, 1 = average, 2 = minimize, 3 = maximize</source>
        <translation>CD 제어 설정 데이터: CD 제어용 위치 최적화 모드, 0 = 없음, 1 = 평균, 2 = 최소화, 3 = 최대화</translation>
    </message>
    <message>
        <source>CD control setup data: position optimization controls in [%], 0[%] = absolute optimization mode .. 100[%] = relative optimization mode</source>
        <translation>CD 제어 설정 데이터: 위치 최적화 조절 [%], 0[%] = 절대 최적화 모드 .. 100[%] = 상대 최적화 모드</translation>
    </message>
    <message>
        <source>CD control setup data: smoothing factor for actuator position optimization</source>
        <translation>CD 제어 설정 데이터: 액추에이터 위치 최적화용 평활 계수</translation>
    </message>
    <message>
        <source>CD control setup data: splitting factor for position optimization with frequency splitting</source>
        <translation>CD 제어 설정 데이터: 주파수 분할을 쓰는 위치 최적화용 분할 계수</translation>
    </message>
    <message>
        <source>CD control setup data: table with frequencies / wavelengths to calculate frequency splitting between different actuator systems, for example with 2 moisture CD controls</source>
        <translation>CD 제어 설정 데이터: 서로 다른 액추에이터 시스템 간 주파수 분할 계산용 주파수 / 파장 테이블, 예: 수분 CD 제어 2개</translation>
    </message>
    <message>
        <source>CD control setup data: parameter to configure filtering behavior for the filtered profile, &lt; 1 makes it an exponential filter with exactly that filter factor, e.g. 0.2 means 20% of the latest profile, and 80% history. Integer values above 1 will configure it as floating average filtering, with this giving the filter depth</source>
        <translation>CD 제어 설정 데이터: 필터링 프로파일의 필터 동작을 설정하는 매개변수, 1 미만이면 정확히 그 필터 계수를 쓰는 지수 필터가 됨. 예: 0.2는 최신 프로파일 20%, 이력 80%를 의미. 1보다 큰 정수 값은 이동 평균 필터가 되며 이 값이 필터 깊이임</translation>
    </message>
    <message>
        <source>CD control setup data: adaption parameter to configure filtering behavior for the filtered profile, if &lt; 1 and &lt; filtered profile parameter exponential filtering will be adapted between those 2 values, else if &gt; filtered profile parameter adaption of filter depth of the averaging filter will take place between those 2 values</source>
        <translation>CD 제어 설정 데이터: 필터링 프로파일의 필터 동작을 설정하는 적응 매개변수, 1 미만이고 필터링 프로파일 매개변수보다 작으면 지수 필터가 두 값 사이에서 적응하고, 필터링 프로파일 매개변수보다 크면 평균 필터의 필터 깊이가 두 값 사이에서 적응함</translation>
    </message>
    <message>
        <source>CD control setup data: relative 2-sigma limit to configure automatic switching of filtering depth for the filtered profile, a relative 2-sigma below the limit will increment the filter depth in steps of 2 up to the adaption parameter value, a 2-sigma above the limit will reset the filter depth to the default (4)</source>
        <translation>CD 제어 설정 데이터: 필터링 프로파일의 필터 깊이 자동 전환을 설정하는 상대 2-시그마 한계, 상대 2-시그마가 한계 미만이면 필터 깊이를 적응 매개변수 값까지 2씩 늘리고, 한계를 넘으면 필터 깊이를 기본값 (4)로 되돌림</translation>
    </message>
    <message>
        <source>CD control setup data: CD control sensor delta filter parameter (nbr. zones) for filtering the actual sensor changes due to the current control action</source>
        <translation>CD 제어 설정 데이터: 현재 제어 동작에 따른 실제 센서 변화를 필터링하는 CD 제어 센서 변화량 필터 매개변수 (존 수)</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation filter parameter (nbr. zones) for filtering the actual model and sensor changes for correlation calculations</source>
        <translation>CD 제어 설정 데이터: 상관 계산을 위해 실제 모델 및 센서 변화를 필터링하는 CD 제어 상관 필터 매개변수 (존 수)</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation weight limit parameter for filtering the actual weighting profile of the filtered model and sensor delta arrays</source>
        <translation>CD 제어 설정 데이터: 필터링된 모델 및 센서 변화량 배열의 현재 가중 프로파일을 필터링하는 CD 제어 상관 가중치 한계 매개변수</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation mode parameter, 0 = Pearson&apos;s, 1 = difference, 2 = squared difference (default)</source>
        <translation>CD 제어 설정 데이터: CD 제어 상관 계산 모드 매개변수, 0 = 피어슨, 1 = 차이, 2 = 차이의 제곱 (기본값)</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation coefficient minimum limit [ 0%..100% ], default 20%</source>
        <translation>CD 제어 설정 데이터: CD 제어 상관 계수 최소 한계 [ 0%..100% ], 기본값 20%</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation maximum range for accepting lower and upper center databox values</source>
        <translation>CD 제어 설정 데이터: 하측 및 상측 중심 데이터박스 값을 받아들이는 CD 제어 상관 계산 최대 범위</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation parameter for averaging lower and upper center databox values</source>
        <translation>CD 제어 설정 데이터: 하측 및 상측 중심 데이터박스 값을 평균하는 CD 제어 상관 계산 매개변수</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation parameter to enable usage of lower and upper center databox values</source>
        <translation>CD 제어 설정 데이터: 하측 및 상측 중심 데이터박스 값의 사용을 허용하는 CD 제어 상관 계산 매개변수</translation>
    </message>
    <message>
        <source>^^^ starting up alarms &amp; logging ^^^</source>
        <translation>^^^ 알람 및 로깅 시작 중 ^^^</translation>
    </message>
    <message>
        <source>  LOG     </source>
        <translation>  LOG     </translation>
    </message>
    <message>
        <source>^^^ shutting down alarms &amp; logging ^^^</source>
        <translation>^^^ 알람 및 로깅 종료 중 ^^^</translation>
    </message>
    <message>
        <source>^^^ CD control simulation is on, the indication is honoured ^^^</source>
        <translation>^^^ CD 제어 시뮬레이션이 켜져 있어 이 표시를 따릅니다 ^^^</translation>
    </message>
    <message>
        <source>*** sheet break indicated by QCS/DCS ***</source>
        <translation>*** QCS/DCS가 지절을 표시함 ***</translation>
    </message>
    <message>
        <source>^^^ paper on reel indicated by QCS/DCS ^^^</source>
        <translation>^^^ QCS/DCS가 릴에 종이가 감김을 표시함 ^^^</translation>
    </message>
    <message>
        <source>*** system (beam..) retracted indicated by PLC/DCS ***</source>
        <translation>*** PLC/DCS가 시스템(빔..) 후퇴를 표시함 ***</translation>
    </message>
    <message>
        <source>^^^ system (beam..) on sheet indicated by PLC/DCS ^^^</source>
        <translation>^^^ PLC/DCS가 시스템(빔..)이 웹에 있음을 표시함 ^^^</translation>
    </message>
    <message>
        <source>*** breaker tripped indicated by PLC/DCS ***</source>
        <translation>*** PLC/DCS가 차단기 트립을 표시함 ***</translation>
    </message>
    <message>
        <source>^^^ breaker ON indicated by PLC/DCS ^^^</source>
        <translation>^^^ PLC/DCS가 차단기 ON을 표시함 ^^^</translation>
    </message>
    <message>
        <source>^^^ first valid scanner profile #2 array after sheet break ^^^</source>
        <translation>^^^ 지절 후 첫 유효 스캐너 프로파일 #2 배열 ^^^</translation>
    </message>
    <message>
        <source>^^^ first valid scanner profile array after sheet break ^^^</source>
        <translation>^^^ 지절 후 첫 유효 스캐너 프로파일 배열 ^^^</translation>
    </message>
    <message>
        <source>*** initializing CD control simulation ***</source>
        <translation>*** CD 제어 시뮬레이션 초기화 중 ***</translation>
    </message>
    <message>
        <source>*** grade model value %1 refused for %2, keeping the value in force ***</source>
        <translation>*** %2에 대한 지종 모델 값 %1이(가) 거부되어 현재 값을 유지합니다 ***</translation>
    </message>
    <message>
        <source>*** grade model bump test zones without a span refused, keeping the zones in force ***</source>
        <translation>*** 범위가 없는 지종 모델 범프 테스트 존이 거부되어 현재 존을 유지합니다 ***</translation>
    </message>
    <message>
        <source>*** grade model bump test databoxes without a span refused, keeping the databoxes in force ***</source>
        <translation>*** 범위가 없는 지종 모델 범프 테스트 데이터박스가 거부되어 현재 데이터박스를 유지합니다 ***</translation>
    </message>
    <message>
        <source>^^^ changing to grade with code: &quot;%1&quot; ^^^</source>
        <translation>^^^ 코드가 &quot;%1&quot;인 지종으로 변경 중 ^^^</translation>
    </message>
    <message>
        <source>*** unknown grade code encountered: &quot;%1&quot; ***</source>
        <translation>*** 알 수 없는 지종 코드: &quot;%1&quot; ***</translation>
    </message>
    <message>
        <source>*** scanner profile timeout --&gt; sheet break ***</source>
        <translation>*** 스캐너 프로파일 시간 초과 --&gt; 지절 ***</translation>
    </message>
    <message>
        <source>*** scanner profile raw array synchronization failure ***</source>
        <translation>*** 스캐너 프로파일 원시 배열 동기화 실패 ***</translation>
    </message>
    <message>
        <source>^^^ CD control simulation stands aside, a real actuator link is alive ^^^</source>
        <translation>^^^ 실제 액추에이터 링크가 살아 있어 CD 제어 시뮬레이션이 물러납니다 ^^^</translation>
    </message>
    <message>
        <source>*** actuator link timeout, heart beat stopped ***</source>
        <translation>*** 액추에이터 링크 시간 초과, 하트비트 중지 ***</translation>
    </message>
    <message>
        <source>*** scanner link timeout, heart beat stopped ***</source>
        <translation>*** 스캐너 링크 시간 초과, 하트비트 중지 ***</translation>
    </message>
</context>
</TS>
